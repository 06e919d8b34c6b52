// The picture filters the front-ends choose from what ffprobe says of a source, and how they
// read ffprobe's report.

#include "PictureFilters.h"
#include "SourceProbe.h"

#include <gtest/gtest.h>

namespace pocketreel::tools {
namespace {

using Filters = std::vector<std::string>;

constexpr Ratio kWide{16, 9};
const std::optional<FrameSize> kPsp = FrameSize{320, 240};
const std::optional<FrameSize> kThumbnail = FrameSize{160, 120};
constexpr Ratio kSquarePixels{4, 3}; // a 160x120 thumbnail shown as it is
const std::string kBottomFirst = "bwdif=mode=send_frame:parity=bff:deint=all";
const std::string kTopFirst = "bwdif=mode=send_frame:parity=tff:deint=all";

TEST(PictureFilters,
     LandscapeFillsTheFrameNarrowerKeepsItsShapeBetweenBarsInterlacedIsDeinterlaced) {
    struct Case {
        const char* name;
        PictureFacts picture;
        std::optional<FrameSize> size;
        Ratio shown;
        Filters expected;
    };
    const Case cases[] = {
        {"16:9", {640, 360}, kPsp, kWide, {"scale=320:240"}},
        {"exactly 4:3", {640, 480}, kPsp, kWide, {"scale=320:240"}},
        {"4:3 by its sample aspect (NTSC DV)", {720, 480, {8, 9}}, kPsp, kWide, {"scale=320:240"}},
        {"size unknown", {}, kPsp, kWide, {"scale=320:240"}},
        {"turned by a half", {640, 360, {1, 1}, 180}, kPsp, kWide, {"scale=320:240"}},
        // 9:16 shown at 16:9 in 320 columns: 320 * 9/16 * 9/16 = 101.25.
        {"phone, turned by a quarter",
         {640, 360, {1, 1}, 90},
         kPsp,
         kWide,
         {"scale=102:240", "pad=320:240:108:0:black"}},
        {"phone, turned the other way",
         {1920, 1080, {1, 1}, 270},
         FrameSize{368, 208},
         kWide,
         {"scale=116:208", "pad=368:208:126:0:black"}},
        {"portrait as stored",
         {360, 640},
         kPsp,
         kWide,
         {"scale=102:240", "pad=320:240:108:0:black"}},
        {"square", {240, 240}, kPsp, kWide, {"scale=180:240", "pad=320:240:70:0:black"}},
        {"narrow by its sample aspect",
         {640, 480, {1, 2}},
         kPsp,
         kWide,
         {"scale=120:240", "pad=320:240:100:0:black"}},
        {"phone thumbnail",
         {640, 360, {1, 1}, 90},
         kThumbnail,
         kSquarePixels,
         {"scale=68:120", "pad=160:120:46:0:black"}},
        {"square thumbnail",
         {240, 240},
         kThumbnail,
         kSquarePixels,
         {"scale=120:120", "pad=160:120:20:0:black"}},
        {"landscape thumbnail", {640, 360}, kThumbnail, kSquarePixels, {"scale=160:120"}},
        {"PAL DV, bottom field first",
         {720, 576, {16, 15}, 0, FieldOrder::BottomFirst},
         kPsp,
         kWide,
         {kBottomFirst, "scale=320:240"}},
        {"interlaced and turned: the fields are rows of the stored frame",
         {720, 480, {1, 1}, 90, FieldOrder::TopFirst},
         kPsp,
         kWide,
         {"transpose=cclock", kTopFirst, "transpose=clock", "scale=120:240",
          "pad=320:240:100:0:black"}},
        {"interlaced and turned by a half",
         {720, 576, {16, 15}, 180, FieldOrder::BottomFirst},
         kPsp,
         kWide,
         {"hflip", "vflip", kBottomFirst, "hflip", "vflip", "scale=320:240"}},
        {"no size: the frame is the source's own", {360, 640}, std::nullopt, kWide, {}},
        {"no size, interlaced",
         {720, 576, {16, 15}, 0, FieldOrder::TopFirst},
         std::nullopt,
         kWide,
         {kTopFirst}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFilters(c.picture, c.size, c.shown), c.expected);
    }
}

TEST(PictureFilters, AnIntermediateFileCarriesTheShapeInItsSampleAspect) {
    struct Case {
        const char* name;
        PictureFacts picture;
        Filters expected;
    };
    const Case cases[] = {
        // 176:320 in 320x240: 176/320 * 240/320 = 33/80.
        {"portrait", {176, 320}, {"scale=320:240", "setsar=sar=33/80:max=255"}},
        {"16:9", {640, 360}, {"scale=320:240", "setsar=sar=4/3:max=255"}},
        {"size unknown", {}, {"scale=320:240"}},
        {"interlaced",
         {320, 240, {1, 1}, 0, FieldOrder::TopFirst},
         {kTopFirst, "scale=320:240", "setsar=sar=1/1:max=255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IntermediatePictureFilters(c.picture, kPsp), c.expected);
    }
}

TEST(SourceProbe, ThePictureIsTheFirstVideoThatIsNoCoverAndItsFieldsComeFromItsOrderOrFrames) {
    struct Case {
        const char* name;
        std::string report;
        PictureFacts expected;
    };
    const std::string cover = "streams.stream.0.index=0\n"
                              "streams.stream.0.codec_type=\"video\"\n"
                              "streams.stream.0.width=600\n"
                              "streams.stream.0.height=600\n"
                              "streams.stream.0.disposition.attached_pic=1\n";
    const std::string audio = "streams.stream.2.index=2\n"
                              "streams.stream.2.codec_type=\"audio\"\n";
    const auto video = [](const std::string& more) {
        return "streams.stream.1.index=1\n"
               "streams.stream.1.codec_type=\"video\"\n"
               "streams.stream.1.width=720\n"
               "streams.stream.1.height=576\n"
               "streams.stream.1.disposition.attached_pic=0\n" +
               more;
    };
    const auto frame = [](int number, int stream, int interlaced, int topFirst) {
        const std::string prefix = "frames.frame." + std::to_string(number) + ".";
        return prefix + "stream_index=" + std::to_string(stream) + "\n" + prefix +
               "interlaced_frame=" + std::to_string(interlaced) + "\n" + prefix +
               "top_field_first=" + std::to_string(topFirst) + "\n";
    };
    const Case cases[] = {
        {"phone: the display matrix turns it a quarter clockwise",
         cover +
             video("streams.stream.1.sample_aspect_ratio=\"1:1\"\n"
                   "streams.stream.1.field_order=\"progressive\"\n"
                   "streams.stream.1.side_data_list.side_data.0.rotation=-90\n") +
             audio,
         {720, 576, {1, 1}, 90, FieldOrder::Progressive}},
        {"turned the other way, unknown sample aspect",
         video("streams.stream.1.sample_aspect_ratio=\"0:1\"\n"
               "streams.stream.1.side_data_list.side_data.0.rotation=90\n"),
         {720, 576, {1, 1}, 270, FieldOrder::Progressive}},
        {"top coded first, bottom shown first",
         video("streams.stream.1.field_order=\"tb\"\n") + frame(0, 1, 1, 1),
         {720, 576, {1, 1}, 0, FieldOrder::BottomFirst}},
        {"DV: order unknown, the picture's first frame is flagged bottom first",
         video("streams.stream.1.sample_aspect_ratio=\"16:15\"\n"
               "streams.stream.1.field_order=\"unknown\"\n") +
             frame(0, 0, 0, 0) + frame(1, 2, 0, 0) + frame(2, 1, 1, 0),
         {720, 576, {16, 15}, 0, FieldOrder::BottomFirst}},
        {"order unknown, frames progressive",
         video("streams.stream.1.field_order=\"unknown\"\n") + frame(0, 1, 0, 1),
         {720, 576, {1, 1}, 0, FieldOrder::Progressive}},
        {"said progressive whatever its frames say",
         video("streams.stream.1.field_order=\"progressive\"\n") + frame(0, 1, 1, 1),
         {720, 576, {1, 1}, 0, FieldOrder::Progressive}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbedSource probed = ReadProbeReport(c.report + "format.duration=\"4.500000\"\n");
        EXPECT_TRUE(probed.hasVideo);
        EXPECT_EQ(probed.durationUs, 4'500'000);
        EXPECT_EQ(probed.picture.width, c.expected.width);
        EXPECT_EQ(probed.picture.height, c.expected.height);
        EXPECT_EQ(probed.picture.sampleAspect.num, c.expected.sampleAspect.num);
        EXPECT_EQ(probed.picture.sampleAspect.den, c.expected.sampleAspect.den);
        EXPECT_EQ(probed.picture.turnDegrees, c.expected.turnDegrees);
        EXPECT_EQ(probed.picture.fields, c.expected.fields);
    }
}

} // namespace
} // namespace pocketreel::tools
