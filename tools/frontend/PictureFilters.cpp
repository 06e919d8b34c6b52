#include "PictureFilters.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pocketreel::tools {

namespace {

bool SidesSwapped(int turnDegrees) {
    return turnDegrees == 90 || turnDegrees == 270;
}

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
std::vector<std::string> Deinterlacing(const PictureFacts& picture) {
    if (picture.fields == FieldOrder::Progressive)
        return {};
    const std::string parity = picture.fields == FieldOrder::TopFirst ? "tff" : "bff";
    std::vector<std::string> filters = UndoTurn(picture.turnDegrees);
    filters.push_back("bwdif=mode=send_frame:parity=" + parity + ":deint=all");
    AppendAll(filters, Turn(picture.turnDegrees));
    return filters;
}

std::string Scale(int width, int height) {
    return "scale=" + std::to_string(width) + ":" + std::to_string(height);
}

Ratio Reduced(Ratio ratio) {
    const std::int64_t common = std::gcd(ratio.num, ratio.den);
    return common > 0 ? Ratio{ratio.num / common, ratio.den / common} : ratio;
}

} // namespace

std::optional<Ratio> UprightShape(const PictureFacts& picture) {
    if (picture.width <= 0 || picture.height <= 0)
        return std::nullopt;
    const Ratio sample = picture.sampleAspect.num > 0 && picture.sampleAspect.den > 0
                             ? picture.sampleAspect
                             : Ratio{1, 1};
    const Ratio stored{picture.width * sample.num, picture.height * sample.den};
    return Reduced(SidesSwapped(picture.turnDegrees) ? Ratio{stored.den, stored.num} : stored);
}

std::vector<std::string> PictureFilters(const PictureFacts& picture,
                                        const std::optional<FrameSize>& size, Ratio shownAspect) {
    std::vector<std::string> filters = Deinterlacing(picture);
    if (!size)
        return filters;
    const std::optional<Ratio> shape = UprightShape(picture);
    // 4:3 and wider, or unknown: the whole frame.
    if (!shape || shape->num * 3 >= shape->den * 4 || shownAspect.num <= 0 ||
        shownAspect.den <= 0) {
        filters.push_back(Scale(size->width, size->height));
        return filters;
    }
    // A frame shown at shownAspect shows w of its width columns at w / width * shownAspect,
    // which is to equal the picture's shape; widths even for the halved chroma.
    const double exact = static_cast<double>(size->width) * static_cast<double>(shape->num) *
                         static_cast<double>(shownAspect.den) /
                         (static_cast<double>(shape->den) * static_cast<double>(shownAspect.num));
    const int width = std::max(2, 2 * static_cast<int>(std::lround(exact / 2)));
    if (width >= size->width) {
        filters.push_back(Scale(size->width, size->height));
        return filters;
    }
    const int left = (size->width - width) / 2 / 2 * 2;
    filters.push_back(Scale(width, size->height));
    filters.push_back("pad=" + std::to_string(size->width) + ":" + std::to_string(size->height) +
                      ":" + std::to_string(left) + ":0:black");
    return filters;
}

std::vector<std::string> IntermediatePictureFilters(const PictureFacts& picture,
                                                    const std::optional<FrameSize>& size) {
    std::vector<std::string> filters = Deinterlacing(picture);
    if (!size)
        return filters;
    filters.push_back(Scale(size->width, size->height));
    if (const std::optional<Ratio> shape = UprightShape(picture)) {
        const Ratio sample = Reduced(
            {shape->num * size->height, shape->den * static_cast<std::int64_t>(size->width)});
        // 255: the largest terms an MPEG-4 picture header can hold.
        filters.push_back("setsar=sar=" + std::to_string(sample.num) + "/" +
                          std::to_string(sample.den) + ":max=255");
    }
    return filters;
}

std::string JoinedFilters(const std::vector<std::string>& filters) {
    std::string chain;
    for (const std::string& filter : filters)
        chain += (chain.empty() ? "" : ",") + filter;
    return chain;
}

} // namespace pocketreel::tools
