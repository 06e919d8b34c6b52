#pragma once

#include "MediaValues.h"

#include <optional>
#include <string>
#include <vector>

namespace pocketreel::tools {

// Which field of an interlaced picture comes first in time; FromFrames: each decoded frame
// says whether it is interlaced and which field comes first.
enum class FieldOrder { FromFrames, Progressive, TopFirst, BottomFirst };

// What the front-end knows of the source's picture (its first video stream that is not a
// cover image) before ffmpeg touches it. Its size and sample aspect are ffmpeg's to read:
// the filters decide on them as the frames arrive.
struct PictureFacts {
    // How far ffmpeg turns the stored frame clockwise, by its display matrix, before our
    // filters see it: 0, 90, 180 or 270 degrees; any other angle is turned within the frame.
    int turnDegrees = 0;
    FieldOrder fields = FieldOrder::FromFrames;
};

// The video filters, after ffmpeg's own turn, that make the source's picture a frame of
// `size` which the player shows at `shownAspect` (the whole frame: 16:9 for a PSP video,
// width:height for a picture of square pixels).
// - An interlaced picture is deinterlaced first, one frame per frame.
// - A picture of 4:3 or wider (its size and sample aspect after the turn) fills the frame,
//   stretched as PSP owners view their videos.
// - A narrower one (portrait, square) keeps its shape at the frame's full height, with black
//   bars at the sides.
// Without a size the frame is the picture's own and only the deinterlacing applies.
std::vector<std::string> PictureFilters(const PictureFacts& picture,
                                        const std::optional<FrameSize>& size, Ratio shownAspect);

// The video filters for a file that a later step converts again (the RealMedia pre-pass):
// deinterlaced and scaled to `size` like a landscape picture, but with the sample aspect
// that keeps the picture's shape, so that the later step sees the source's shape and decides
// as it would for the source itself.
std::vector<std::string> IntermediatePictureFilters(const PictureFacts& picture,
                                                    const std::optional<FrameSize>& size);

// Filters joined into one ffmpeg filter chain ("a,b").
std::string JoinedFilters(const std::vector<std::string>& filters);

} // namespace pocketreel::tools
