// The picture filters the front-ends give ffmpeg, run through ffmpeg on pictures of every
// shape, and how they read ffprobe's report when they ask it.

#include "PictureFilters.h"
#include "PspChecks.h"
#include "SourceProbe.h"
#include "TurnedVideo.h"

#include <gtest/gtest.h>

namespace pocketreel::tools {
namespace {

using Filters = std::vector<std::string>;
using test::ProcessResult;
using test::RunProgram;

// These tests check the picture filters that the front-ends hand to ffmpeg, and how ffprobe's
// report about a source is read. PictureFilters and IntermediatePictureFilters build filter lists.
// Those lists are run by real ffmpeg on lavfi white pictures, and the result is measured either as
// the lit columns of one RGB frame or through ffprobe's fields. The SourceProbe tests feed
// MayBeTurned the heads of real and hand-made files, and give ReadProbeReport flat ffprobe reports
// written inline. Filtered is the one helper: it runs a filter list once and returns the frame.
constexpr Ratio kWide{16, 9};
const FrameSize kPsp{320, 240};
const FrameSize kThumbnail{160, 120};
constexpr Ratio kSquarePixels{4, 3}; // a 160x120 thumbnail shown as it is

// One white picture of that size and sample aspect, as the filters see it after ffmpeg's own
// turn, through the filters; the frame they make, in RGB.
test::Frame Filtered(const std::string& picture, const Filters& filters, const FrameSize& size) {
    // The picture text is appended after "s=", so a suffix such as ",setsar=8/9" becomes a second
    // filter in the lavfi source graph. One frame is written to stdout as raw rgb24.
    const ProcessResult result =
        RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                    "color=white:d=1:s=" + picture, "-vf", JoinedFilters(filters), "-frames:v", "1",
                    "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // On failure the RGB bytes are empty, so Frame::Valid is false and the caller's ASSERT ends
    // the case.
    return {size.width, size.height, result.exitCode == 0 ? result.output : std::string()};
}

TEST(PictureFilters, LandscapeFillsTheFrameAndNarrowerKeepsItsShapeBetweenBars) {
    // The expected columns come from the shown aspect, rounded to an even count. For "phone at
    // 368x208", 9:16 shown in a 16:9 frame gives 368 * 81/256 = 116.4, so 116. For the upright
    // phone, 101.25 becomes 102.
    struct Case {
        const char* name;
        std::string picture; // "WxH" and a sample aspect
        FrameSize size;
        Ratio shown;
        int columns; // of picture, the rest black bars on both sides
    };
    // For the thumbnails the frame is 4:3, so an upright phone gives 160 * (9/16) / (4/3) = 67.5,
    // so 68. Sample aspect 1/2 makes 640x480 show as 2:3, so 320 * 3/8 = 120.
    const Case cases[] = {
        {"16:9", "640x360", kPsp, kWide, 320},
        {"exactly 4:3", "640x480", kPsp, kWide, 320},
        {"4:3 by its sample aspect (NTSC DV)", "720x480,setsar=8/9", kPsp, kWide, 320},
        {"wider by its sample aspect (PAL 16:9)", "720x576,setsar=64/45", kPsp, kWide, 320},
        // 9:16 shown at 16:9 in 320 columns: 320 * 9/16 * 9/16 = 101.25.
        {"phone, upright", "360x640", kPsp, kWide, 102},
        {"phone at 368x208", "1080x1920", {368, 208}, kWide, 116},
        {"square", "240x240", kPsp, kWide, 180},
        {"narrow by its sample aspect", "640x480,setsar=1/2", kPsp, kWide, 120},
        {"phone thumbnail", "360x640", kThumbnail, kSquarePixels, 68},
        {"square thumbnail", "240x240", kThumbnail, kSquarePixels, 120},
        {"landscape thumbnail", "640x360", kThumbnail, kSquarePixels, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Frame frame = Filtered(c.picture, PictureFilters({}, c.size, c.shown), c.size);
        ASSERT_TRUE(frame.Valid());
        const test::LitColumns lit = test::FindLitColumns(frame);
        // FindLitColumns counts the columns whose brightest channel averages more than 48 over all
        // rows, so a soft edge may add a column.
        EXPECT_EQ(lit.count, c.columns);
        // Centred, on an even column for the halved chroma.
        EXPECT_EQ(lit.first, (c.size.width - c.columns) / 2 / 2 * 2);
    }
}

TEST(PictureFilters, FieldsAreTakenInTheOrderTheSourceShowsThemAroundAnyTurn) {
    struct Case {
        const char* name;
        PictureFacts picture;
        Filters leading; // the filters before the scale
    };
    // With no facts asked for, only the frames that flag themselves interlaced are deinterlaced,
    // each with its own parity.
    const std::string perFrame = "bwdif=mode=send_frame:parity=auto:deint=interlaced";
    const Case cases[] = {
        {"not asked: each frame says", {}, {perFrame}},
        {"progressive", {0, FieldOrder::Progressive}, {}},
        {"PAL DV, bottom field first",
         {0, FieldOrder::BottomFirst},
         {"bwdif=mode=send_frame:parity=bff:deint=all"}},
        {"turned: the fields are rows of the stored frame",
         {90, FieldOrder::TopFirst},
         {"transpose=cclock", "bwdif=mode=send_frame:parity=tff:deint=all", "transpose=clock"}},
        {"turned by a half",
         {180, FieldOrder::BottomFirst},
         {"hflip", "vflip", "bwdif=mode=send_frame:parity=bff:deint=all", "hflip", "vflip"}},
        {"turned, progressive", {270, FieldOrder::Progressive}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two filters of the list are ignored here; the case's leading filters must make
        // up everything before them. For a turned interlaced source, the frame is turned back,
        // deinterlaced and turned again, because its fields are rows of the stored frame.
        const Filters filters = PictureFilters(c.picture, kPsp, kWide);
        ASSERT_GE(filters.size(), c.leading.size() + 2);
        EXPECT_EQ(Filters(filters.begin(), filters.end() - 2), c.leading);
        // Without a size the frame is the source's own.
        EXPECT_EQ(PictureFilters(c.picture, std::nullopt, kWide), c.leading);
    }
}

TEST(PictureFilters, AnIntermediateFileCarriesTheShapeInItsSampleAspect) {
    struct Case {
        const char* name;
        std::string picture;
        std::string sampleAspect;
    };
    const Case cases[] = {
        // 176:320 in 320x240: 176/320 * 240/320 = 33/80; the source does not say its own.
        {"portrait", "176x320", "33:80"},
        {"16:9", "640x360", "4:3"},
        {"PAL 16:9", "720x576,setsar=64/45", "4:3"},
        {"4:3", "320x240", "1:1"},
    };
    // Every case writes the same file, and "-y" lets ffmpeg overwrite the last one. A 16:9 source
    // squeezed into 320x240 needs sample aspect (16/9)/(4/3) = 4:3. PAL 720x576 at 64/45 shows as
    // 16:9 and gives 4:3 too.
    test::TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File("intermediate.avi");
        const ProcessResult result =
            RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        "color=white:d=1:s=" + c.picture, "-vf",
                        JoinedFilters(IntermediatePictureFilters({}, kPsp)), "-frames:v", "1",
                        "-c:v", "mpeg4", "-y", file});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto probe = test::Probe(file);
        EXPECT_EQ(test::Field(probe, "video.width"), "320");
        EXPECT_EQ(test::Field(probe, "video.height"), "240");
        EXPECT_EQ(test::Field(probe, "video.sample_aspect_ratio"), c.sampleAspect);
    }
}

TEST(SourceProbe, OnlyAMovieWhoseHeadersAskForATransformMayBeTurned) {
    test::TempDir folder;
    // The helper writes the bytes as a binary file and returns its path.
    const auto file = [&](const char* name, const std::string& bytes) {
        std::ofstream(folder.File(name), std::ios::binary) << bytes;
        return folder.File(name);
    };
    // The lambda reads the file's head with SourceHead and passes it with the path to
    // tools::MayBeTurned.
    const auto MayBeTurned = [](const std::string& path) {
        return tools::MayBeTurned(path, SourceHead(path));
    };
    ASSERT_TRUE(test::MakeTurnedVideo(folder.File("phone.mov"), 90));
    ASSERT_TRUE(test::MakeTurnedVideo(folder.File("upright.mov"), 0));
    ASSERT_TRUE(test::MakeClip(folder.File("clip.mp4")));
    ASSERT_TRUE(test::MakeClip(folder.File("clip.avi")));
    EXPECT_TRUE(MayBeTurned(folder.File("phone.mov")));
    EXPECT_FALSE(MayBeTurned(folder.File("upright.mov")));
    EXPECT_FALSE(MayBeTurned(folder.File("clip.mp4")));
    EXPECT_FALSE(MayBeTurned(folder.File("clip.avi")));
    // Its movie box cannot be read: ffmpeg may still find one.
    EXPECT_TRUE(MayBeTurned(file("cut.mov", std::string("\0\0\0\x14"
                                                        "ftypqt  \0\0\0\0qt  ",
                                                        20))));
    // Text that is not a movie, and a file that does not exist, are both answered false.
    EXPECT_FALSE(MayBeTurned(file("text.mov", "just a few words")));
    EXPECT_FALSE(MayBeTurned(folder.File("missing.mov")));
}

TEST(SourceProbe, ThePictureIsTheFirstVideoThatIsNoCoverAndItsFieldsComeFromItsOrderOrFrames) {
    struct Case {
        const char* name;
        std::string report;
        PictureFacts expected;
    };
    // Stream 0 is a 600x600 video flagged attached_pic=1, so it must be skipped in favour of
    // stream 1.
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
    // The arguments are the frame number, the stream it belongs to, its interlaced flag and its
    // top-field-first flag, written as ffprobe's flat frame keys.
    const auto frame = [](int number, int stream, int interlaced, int topFirst) {
        const std::string prefix = "frames.frame." + std::to_string(number) + ".";
        return prefix + "stream_index=" + std::to_string(stream) + "\n" + prefix +
               "interlaced_frame=" + std::to_string(interlaced) + "\n" + prefix +
               "top_field_first=" + std::to_string(topFirst) + "\n";
    };
    // A side-data rotation of -90 becomes a turn of 90, and 90 becomes 270. A field order of "tb"
    // means bottom shown first. With an unknown order, the first frame of stream 1 decides: in the
    // DV case the frames of streams 0 and 2 come first and are passed over. A stated "progressive"
    // wins over interlaced frames.
    const Case cases[] = {
        {"phone: the display matrix turns it a quarter clockwise",
         cover +
             video("streams.stream.1.sample_aspect_ratio=\"1:1\"\n"
                   "streams.stream.1.field_order=\"progressive\"\n"
                   "streams.stream.1.side_data_list.side_data.0.rotation=-90\n") +
             audio,
         {90, FieldOrder::Progressive}},
        {"turned the other way, unknown sample aspect",
         video("streams.stream.1.sample_aspect_ratio=\"0:1\"\n"
               "streams.stream.1.side_data_list.side_data.0.rotation=90\n"),
         {270, FieldOrder::Progressive}},
        {"top coded first, bottom shown first",
         video("streams.stream.1.field_order=\"tb\"\n") + frame(0, 1, 1, 1),
         {0, FieldOrder::BottomFirst}},
        {"DV: order unknown, the picture's first frame is flagged bottom first",
         video("streams.stream.1.sample_aspect_ratio=\"16:15\"\n"
               "streams.stream.1.field_order=\"unknown\"\n") +
             frame(0, 0, 0, 0) + frame(1, 2, 0, 0) + frame(2, 1, 1, 0),
         {0, FieldOrder::BottomFirst}},
        {"order unknown, frames progressive",
         video("streams.stream.1.field_order=\"unknown\"\n") + frame(0, 1, 0, 1),
         {0, FieldOrder::Progressive}},
        {"said progressive whatever its frames say",
         video("streams.stream.1.field_order=\"progressive\"\n") + frame(0, 1, 1, 1),
         {0, FieldOrder::Progressive}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each report gets a duration of 4.5 seconds, which must come back as 4'500'000
        // microseconds whatever the streams say.
        const ProbedSource probed = ReadProbeReport(c.report + "format.duration=\"4.500000\"\n");
        EXPECT_TRUE(probed.hasVideo);
        EXPECT_EQ(probed.durationUs, 4'500'000);
        EXPECT_EQ(probed.picture.turnDegrees, c.expected.turnDegrees);
        EXPECT_EQ(probed.picture.fields, c.expected.fields);
    }
}

} // namespace
} // namespace pocketreel::tools
