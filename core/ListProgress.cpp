#include "ListProgress.h"

#include "IntegerText.h"
#include "Paths.h"
#include "RowProgress.h"

#include <algorithm>
#include <cmath>

namespace pocketreel {

ListProgress::ListProgress(const std::vector<ConversionJob>& rows) {
    for (const ConversionJob& row : rows) {
        m_rows.push_back({RowWork(row), 0, false});
        m_totalWork += m_rows.back().work;
    }
}

void ListProgress::Start(std::size_t row) {
    if (row >= m_rows.size())
        return;
    m_rows[row].running = true;
    m_rows[row].fraction = 0;
}

void ListProgress::Advance(std::size_t row, double rowFraction) {
    if (row >= m_rows.size() || !m_rows[row].running)
        return;
    m_rows[row].fraction = std::max(m_rows[row].fraction, std::clamp(rowFraction, 0.0, 1.0));
}

void ListProgress::Finish(std::size_t row) {
    if (row >= m_rows.size())
        return;
    m_rows[row].running = false;
    m_rows[row].fraction = 1;
}

double ListProgress::Fraction() const {
    if (m_totalWork <= 0)
        return 0;
    double done = 0;
    for (const Row& row : m_rows)
        done += row.work * row.fraction;
    return std::clamp(done / m_totalWork, 0.0, 1.0);
}

std::optional<std::size_t> ListProgress::FirstRunningRow() const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].running)
            return row;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ListProgress::SecondsLeft(double elapsedSeconds) const {
    const double fraction = Fraction();
    if (fraction < kLeastFractionForEstimate || elapsedSeconds <= 0)
        return std::nullopt;
    return std::llround(elapsedSeconds * (1 - fraction) / fraction);
}

std::string TimeLeftText(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    const auto twoDigits = [](std::int64_t value) {
        return (value < 10 ? "0" : "") + IntToStr(value);
    };
    if (hours > 0)
        return IntToStr(hours) + ":" + twoDigits(minutes) + ":" + twoDigits(seconds % 60);
    return IntToStr(minutes) + ":" + twoDigits(seconds % 60);
}

std::string ProgressCaption(std::string_view source, std::string_view output, double fraction,
                            std::optional<std::int64_t> secondsLeft) {
    // The tiny allowance keeps 0.29 at 29% though 0.29 * 100 is a hair below 29 in binary.
    const auto percent =
        static_cast<std::int64_t>(std::floor(std::clamp(fraction, 0.0, 1.0) * 100 + 1e-9));
    std::string caption =
        FileNameTail(source) + " >> " + FileNameTail(output) + " - " + IntToStr(percent) + "%";
    if (secondsLeft)
        caption += " - " + TimeLeftText(*secondsLeft) + " left";
    return caption;
}

} // namespace pocketreel
