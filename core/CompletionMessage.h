#pragma once

#include <string>
#include <vector>

namespace pocketreel {

// A row that did not convert: its source's file name and why, in one line.
struct FailedFile {
    std::string Name;
    std::string Reason; // may be empty

    bool operator==(const FailedFile&) const = default;
};

// The note shown when the whole list has been converted: "Completed" when every row
// succeeded; otherwise it also says how many of the rows failed and names them, so a
// failure is never announced as a plain success.
std::string CompletionMessage(int rowCount, const std::vector<std::string>& failedNames);

// The same with each failed file's reason, one file a line:
// "Completed. 1 of 3 files failed:\nclip.avi (output file /v/M4V7.MP4 already exists)".
std::string CompletionMessage(int rowCount, const std::vector<FailedFile>& failedFiles);

} // namespace pocketreel
