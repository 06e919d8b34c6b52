#pragma once

#include "EncodingSettings.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pocketreel {

// Whether something of that name is in the output folder (the caller looks; the core does
// no I/O). Given a full path: output folder + file name.
using PathTaken = std::function<bool(const std::string& path)>;

// Every number a PSP file name allows is taken in the folder.
class NoFreeFileNumberError : public std::runtime_error {
public:
    NoFreeFileNumberError(const std::string& folder, PspVideoKind kind);
};

// The number after number: one more, or kFirstFileNumber after kLastFileNumber (and for a
// number outside the range), so the running number never overflows.
std::int32_t FollowingFileNumber(std::int32_t number);

// The first number from `from` on, wrapping after kLastFileNumber, whose video
// (M4V<n>.MP4, or MAQ<n>.MP4 for AVC) and thumbnail (.THM) are both free in folder, so a
// conversion never writes over an earlier one. A `from` outside the range starts at
// kFirstFileNumber. Throws NoFreeFileNumberError when no number is free.
std::int32_t FreeFileNumber(std::string_view folder, std::int32_t from, const PathTaken& taken,
                            PspVideoKind kind = PspVideoKind::Mpeg4);

// OutputFolder + PspVideoName(n) of the kind the picture size makes, for the first free n
// from NextFileNumber on; NextFileNumber then follows n. Throws NoFreeFileNumberError (and
// changes nothing) when no number is free.
std::string TakeNextOutputPath(EncodingSettings& settings, const PathTaken& taken);

} // namespace pocketreel
