#pragma once

#include <string>

namespace pocketreel {

// One row of the conversion list, in the order the row carries its values.
struct ConversionJob {
    std::string Source;    // full path of the source video
    std::string BeginTime; // TimeText
    std::string EndTime;   // TimeText
    std::string Output;    // full path of the PSP video
    std::string Status;    // "", "Progressing", "Done", "Failed" or "Abort"

    bool operator==(const ConversionJob&) const = default;
};

} // namespace pocketreel
