#pragma once

#include <cstdint>
#include <string>

namespace pocketreel {

// What one row's conversion works from: the source, its span in whole seconds and the output.
// Paths are bytes as the file system has them; the span becomes "HH:MM:SS" only in the
// encoders' command line.
struct ConversionJob {
    std::string Source;            // full path of the source video
    std::int64_t BeginSeconds = 0; // the first second converted
    std::int64_t EndSeconds = 0;   // the end of the span
    std::string Output;            // full path of the PSP video
    std::uint64_t Key = 0;         // the list row it comes from (ListRow::Key); 0 for none

    bool operator==(const ConversionJob&) const = default;
};

} // namespace pocketreel
