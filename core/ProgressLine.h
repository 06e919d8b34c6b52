#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pocketreel {

// How an encoder front-end tells the runner how far it is: one line per report,
// "<done> <total>\n", both in seconds with a decimal point and six decimals
// ("12.500000 65.000000\n"). Lines that do not read so are ignored.
struct ProgressReport {
    double DoneSeconds = 0;
    double TotalSeconds = 0;

    // 0..1; 0 while the total is unknown.
    double Fraction() const;
};

// The line for done and total microseconds (done kept within 0..total).
std::string ProgressLine(std::int64_t doneUs, std::int64_t totalUs);

std::optional<ProgressReport> ParseProgressLine(std::string_view line);

// Cuts what a pipe delivers, in pieces of any size, into lines (without "\n"). A piece of
// line that grows beyond a few kilobytes without a line end is dropped.
class LineSplitter {
public:
    void Feed(std::string_view chunk, const std::function<void(std::string_view line)>& onLine);

private:
    std::string m_partial;
    bool m_dropping = false;
};

} // namespace pocketreel
