#pragma once

#include <QString>

#include <cstdint>

namespace pocketreel {

// The "Size" column: the size text with the user's decimal separator.
QString SizeText(std::int64_t bytes);

// The "Modified" column: the user's short date, a blank and the long time (without a time
// zone), at two-second resolution; only the date when the time of day is exactly 00:00:00.
QString ModifiedText(std::int64_t secondsSinceEpoch);

} // namespace pocketreel
