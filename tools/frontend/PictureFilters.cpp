#include "PictureFilters.h"

namespace pocketreel::tools {

namespace {

void AppendAll(std::vector<std::string>& filters, const std::vector<std::string>& more) {
    filters.insert(filters.end(), more.begin(), more.end());
}

// ffmpeg's own turns, and what undoes each.
std::vector<std::string> Turn(int turnDegrees) {
    switch (turnDegrees) {
    case 90:
        return {"transpose=clock"};
    case 180:
        return {"hflip", "vflip"};
    case 270:
        return {"transpose=cclock"};
    default:
        return {};
    }
}

std::vector<std::string> UndoTurn(int turnDegrees) {
    return Turn((360 - turnDegrees) % 360);
}

// One frame out for each frame in, the fields taken in the order the source shows them.
// The fields are rows of the stored frame, so a picture ffmpeg has turned by a quarter or
// a half is turned back around the deinterlacer (turning by a half also swaps the fields).
// Frames that say they are progressive pass through untouched.
std::vector<std::string> Deinterlacing(const PictureFacts& picture) {
    std::string deinterlacer;
    switch (picture.fields) {
    case FieldOrder::Progressive:
        return {};
    case FieldOrder::FromFrames:
        deinterlacer = "bwdif=mode=send_frame:parity=auto:deint=interlaced";
        break;
    case FieldOrder::TopFirst:
        deinterlacer = "bwdif=mode=send_frame:parity=tff:deint=all";
        break;
    case FieldOrder::BottomFirst:
        deinterlacer = "bwdif=mode=send_frame:parity=bff:deint=all";
        break;
    }
    std::vector<std::string> filters = UndoTurn(picture.turnDegrees);
    filters.push_back(deinterlacer);
    AppendAll(filters, Turn(picture.turnDegrees));
    return filters;
}

std::string Number(std::int64_t value) {
    return std::to_string(value);
}

std::string Scale(const FrameSize& size) {
    return "scale=" + Number(size.width) + ":" + Number(size.height);
}

// The scale and pad that keep a narrow picture's shape. ffmpeg's "dar" is the picture's
// width:height with its sample aspect applied (1:1 when unknown), as it reaches the filter.
// A frame shown at shownAspect shows w of its W columns at w / W * shownAspect, which is to
// equal the picture's shape; widths even for the halved chroma. "4:3 or wider" allows for
// the rounding of a shape that is exactly 4:3 (NTSC DV: 720x480 at 8:9).
std::vector<std::string> ShapeKeepingScale(const FrameSize& size, Ratio shownAspect) {
    const std::string frameWidth = Number(size.width);
    const std::string narrowWidth = "min(" + frameWidth + ",max(2,2*round(" + frameWidth + "*dar*" +
                                    Number(shownAspect.den) + "/" + Number(shownAspect.num) +
                                    "/2)))";
    return {"scale=w='if(lt(dar*3,3.999999)," + narrowWidth + "," + frameWidth +
                ")':h=" + Number(size.height),
            "pad=" + frameWidth + ":" + Number(size.height) + ":'trunc((ow-iw)/4)*2':0:black"};
}

} // namespace

std::vector<std::string> PictureFilters(const PictureFacts& picture,
                                        const std::optional<FrameSize>& size, Ratio shownAspect) {
    std::vector<std::string> filters = Deinterlacing(picture);
    if (!size)
        return filters;
    if (shownAspect.num <= 0 || shownAspect.den <= 0)
        filters.push_back(Scale(*size));
    else
        AppendAll(filters, ShapeKeepingScale(*size, shownAspect));
    return filters;
}

std::vector<std::string> IntermediatePictureFilters(const PictureFacts& picture,
                                                    const std::optional<FrameSize>& size) {
    std::vector<std::string> filters = Deinterlacing(picture);
    if (!size)
        return filters;
    // The scale keeps the picture's shape in the sample aspect it gives the frame, once that
    // aspect is known; 255: the largest terms an MPEG-4 picture header can hold.
    AppendAll(filters, {"setsar=sar=sar:max=255", Scale(*size), "setsar=sar=sar:max=255"});
    return filters;
}

std::string JoinedFilters(const std::vector<std::string>& filters) {
    std::string chain;
    for (const std::string& filter : filters)
        chain += (chain.empty() ? "" : ",") + filter;
    return chain;
}

} // namespace pocketreel::tools
