#pragma once

#include <QString>

#include <cstdint>

namespace pocketreel {

// The "Size" column: the size text with the user's decimal separator.
QString SizeText(std::int64_t bytes);

// The room left on a file system and its size, "1.20 GB free of 1.86 GB", with the user's
// decimal separator.
QString SpaceText(std::uint64_t freeBytes, std::uint64_t totalBytes);

// The "Modified" column: the user's short date, a blank and the long time (without a time
// zone), at two-second resolution; only the date when the time of day is exactly 00:00:00.
QString ModifiedText(std::int64_t secondsSinceEpoch);

} // namespace pocketreel
