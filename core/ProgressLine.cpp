#include "ProgressLine.h"

#include "IntegerText.h"

#include <algorithm>
#include <charconv>

namespace pocketreel {

namespace {

constexpr std::size_t kLongestLine = 4096;

std::string SecondsText(std::int64_t microseconds) {
    std::string fraction = IntToStr(microseconds % 1'000'000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return IntToStr(microseconds / 1'000'000) + "." + fraction;
}

std::optional<double> ReadNumber(std::string_view& text) {
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || !(value >= 0))
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

} // namespace

double ProgressReport::Fraction() const {
    if (!(TotalSeconds > 0))
        return 0;
    return std::clamp(DoneSeconds / TotalSeconds, 0.0, 1.0);
}

std::string ProgressLine(std::int64_t doneUs, std::int64_t totalUs) {
    totalUs = std::max<std::int64_t>(totalUs, 0);
    doneUs = std::clamp<std::int64_t>(doneUs, 0, totalUs);
    return SecondsText(doneUs) + " " + SecondsText(totalUs) + "\n";
}

std::optional<ProgressReport> ParseProgressLine(std::string_view line) {
    const auto done = ReadNumber(line);
    if (!done || line.empty() || line.front() != ' ')
        return std::nullopt;
    line.remove_prefix(1);
    const auto total = ReadNumber(line);
    if (!total || !line.empty())
        return std::nullopt;
    return ProgressReport{*done, *total};
}

void LineSplitter::Feed(std::string_view chunk,
                        const std::function<void(std::string_view line)>& onLine) {
    for (std::size_t newline = chunk.find('\n'); newline != std::string_view::npos;
         newline = chunk.find('\n')) {
        if (!m_dropping) {
            m_partial.append(chunk.substr(0, newline));
            onLine(m_partial);
        }
        m_partial.clear();
        m_dropping = false;
        chunk.remove_prefix(newline + 1);
    }
    if (m_dropping)
        return;
    m_partial.append(chunk);
    if (m_partial.size() > kLongestLine) {
        m_partial.clear();
        m_dropping = true;
    }
}

} // namespace pocketreel
