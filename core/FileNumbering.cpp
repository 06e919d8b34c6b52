/*
 * Picks free PSP output numbers. FreeFileNumber walks the numbers as a ring from a start, asking
 * the caller's PathTaken about both the video and its thumbnail. TakeNextOutputPath uses it to
 * name an output and move NextFileNumber past that number.
 */
#include "FileNumbering.h"

#include "IntegerText.h"
#include "Paths.h"

namespace pocketreel {

namespace {

bool InRange(std::int32_t number) {
    return number >= kFirstFileNumber && number <= kLastFileNumber;
}

} // namespace

NoFreeFileNumberError::NoFreeFileNumberError(const std::string& folder, PspVideoKind kind)
    : std::runtime_error("No free video file number: " + PspVideoName(kFirstFileNumber, kind) +
                         " to " + PspVideoName(kLastFileNumber, kind) + " are all taken in " +
                         folder) {}

std::int32_t FollowingFileNumber(std::int32_t number) {
    // 99999 and any out-of-range value go to 0; 41 gives 42.
    return InRange(number) && number < kLastFileNumber ? number + 1 : kFirstFileNumber;
}

std::int32_t FreeFileNumber(std::string_view folder, std::int32_t from, const PathTaken& taken,
                            PspVideoKind kind) {
    const std::string prefix(folder);
    std::int32_t number = InRange(from) ? from : kFirstFileNumber;
    // 100000 tries, one per number in the ring, so every number is asked about exactly once before
    // the error is thrown.
    for (std::int32_t tried = 0; tried <= kLastFileNumber - kFirstFileNumber; ++tried) {
        const std::string video = prefix + PspVideoName(number, kind);
        if (!taken(video) && !taken(ReplaceExtension(video, ".THM")))
            return number;
        number = FollowingFileNumber(number);
    }
    throw NoFreeFileNumberError(prefix, kind);
}

std::string TakeNextOutputPath(EncodingSettings& settings, const PathTaken& taken) {
    const PspVideoKind kind = VideoKindOf(settings.ResolutionIndex);
    const std::int32_t number =
        FreeFileNumber(settings.OutputFolder, settings.NextFileNumber, taken, kind);
    // NextFileNumber changes only after a free number is found, so a throw leaves the settings as
    // they were.
    settings.NextFileNumber = FollowingFileNumber(number);
    return settings.OutputFolder + PspVideoName(number, kind);
}

} // namespace pocketreel
