#include "RowCommand.h"
#include "Paths.h"
#include "PspTitle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pocketreel {
namespace {

using Args = std::vector<std::string>;

const EncoderTools kTools{"/opt/pocketreel/bin/msavcoder.exe",
                          "/opt/pocketreel/bin/msavcoder2.exe"};
const std::string kTempFile = "/opt/pocketreel/bin/temp.avi";

// 320x240, 29.97, stereo, 450 and 48 kbit/s, volume 100.
EncodingSettings ExampleSettings() {
    EncodingSettings settings;
    settings.ProfileIndex = 2;
    settings.ResolutionIndex = 0;
    settings.FrameRateIndex = 1;
    settings.ChannelsIndex = 1;
    settings.VideoKbps = 450;
    settings.AudioKbps = 48;
    settings.Volume = 100;
    return settings;
}

ConversionJob ExampleRow(const std::string& source) {
    return {source, 10, 75, "/home/ann/Corvane-soft/M4V7.MP4"};
}

TEST(RowCommand, OrdinarySourceGivesEncodeAndThumbnailCharacterForCharacter) {
    const RowCommand command = BuildRowCommand(ExampleRow("/home/ann/Videos/holiday.avi"),
                                               ExampleSettings(), kTools, kTempFile);
    EXPECT_EQ(command.Text(),
              "cmd /c /opt/pocketreel/bin/msavcoder.exe -i \"/home/ann/Videos/holiday.avi\"  "
              "-vcodec xvid -vsync -async  -aspect 16:9 -ss 00:00:10 -t 00:01:05 -s 320x240  "
              "-r 29.97  -ac 2  -b 450k  -ab 48k  -vol 100  -title \"holiday\"  "
              "-ar 24000  -acodec aac  -f psp  -y \"/home/ann/Corvane-soft/M4V7.MP4\" && "
              "/opt/pocketreel/bin/msavcoder.exe -i \"/home/ann/Videos/holiday.avi\"  "
              "-y -f image2 -vframes 1 -an  -s 160x120 -ss 00:00:10 "
              "\"/home/ann/Corvane-soft/M4V7.THM\"");

    ASSERT_EQ(command.Steps.size(), 2u);
    for (const CommandStep& step : command.Steps)
        EXPECT_EQ(step.Program, kTools.MainEncoderPath);
    EXPECT_EQ(command.Steps[0].Arguments, (Args{"-i",      "/home/ann/Videos/holiday.avi",
                                                "-vcodec", "xvid",
                                                "-vsync",  "-async",
                                                "-aspect", "16:9",
                                                "-ss",     "00:00:10",
                                                "-t",      "00:01:05",
                                                "-s",      "320x240",
                                                "-r",      "29.97",
                                                "-ac",     "2",
                                                "-b",      "450k",
                                                "-ab",     "48k",
                                                "-vol",    "100",
                                                "-title",  "holiday",
                                                "-ar",     "24000",
                                                "-acodec", "aac",
                                                "-f",      "psp",
                                                "-y",      "/home/ann/Corvane-soft/M4V7.MP4"}));
    EXPECT_EQ(command.Steps[1].Arguments,
              (Args{"-i", "/home/ann/Videos/holiday.avi", "-y", "-f", "image2", "-vframes", "1",
                    "-an", "-s", "160x120", "-ss", "00:00:10", "/home/ann/Corvane-soft/M4V7.THM"}));
}

TEST(RowCommand, RealMediaSourceGoesThroughThePrePassAndTheTempFile) {
    const RowCommand command = BuildRowCommand(ExampleRow("/home/ann/Videos/holiday.rmvb"),
                                               ExampleSettings(), kTools, kTempFile);
    EXPECT_EQ(command.Text(),
              "cmd /c /opt/pocketreel/bin/msavcoder2.exe -vf scale=320:240 -ss 00:00:10 "
              "-endpos 00:01:05 -ofps 29.97 -srate 24000  -oac mp3lame  "
              "-lameopts mode=0:cbr:br=128 -ovc lavc -ffourcc DX50  "
              "-lavcopts vcodec=mpeg4:vhq:vbitrate=450 \"/home/ann/Videos/holiday.rmvb\" "
              "-o \"/opt/pocketreel/bin/temp.avi\" && "
              "/opt/pocketreel/bin/msavcoder.exe -i \"/opt/pocketreel/bin/temp.avi\"  "
              "-vcodec xvid -vsync -async  -aspect 16:9 -s 320:240  "
              "-r 29.97  -ac 2  -b 450k  -ab 48k  -vol 100  -title \"holiday\"  "
              "-ar 24000  -acodec aac  -f psp  -y \"/home/ann/Corvane-soft/M4V7.MP4\" && "
              "/opt/pocketreel/bin/msavcoder.exe -i \"/opt/pocketreel/bin/temp.avi\"  "
              "-y -f image2 -vframes 1 -an  -s 160x120 -ss 00:00:00 "
              "\"/home/ann/Corvane-soft/M4V7.THM\"");

    ASSERT_EQ(command.Steps.size(), 3u);
    EXPECT_EQ(command.Steps[0].Program, kTools.PrePassEncoderPath);
    EXPECT_EQ(command.Steps[0].Arguments, (Args{"-vf",
                                                "scale=320:240",
                                                "-ss",
                                                "00:00:10",
                                                "-endpos",
                                                "00:01:05",
                                                "-ofps",
                                                "29.97",
                                                "-srate",
                                                "24000",
                                                "-oac",
                                                "mp3lame",
                                                "-lameopts",
                                                "mode=0:cbr:br=128",
                                                "-ovc",
                                                "lavc",
                                                "-ffourcc",
                                                "DX50",
                                                "-lavcopts",
                                                "vcodec=mpeg4:vhq:vbitrate=450",
                                                "/home/ann/Videos/holiday.rmvb",
                                                "-o",
                                                "/opt/pocketreel/bin/temp.avi"}));
    EXPECT_EQ(command.Steps[1].Program, kTools.MainEncoderPath);
    EXPECT_EQ(command.Steps[1].Arguments, (Args{"-i",      "/opt/pocketreel/bin/temp.avi",
                                                "-vcodec", "xvid",
                                                "-vsync",  "-async",
                                                "-aspect", "16:9",
                                                "-s",      "320:240",
                                                "-r",      "29.97",
                                                "-ac",     "2",
                                                "-b",      "450k",
                                                "-ab",     "48k",
                                                "-vol",    "100",
                                                "-title",  "holiday",
                                                "-ar",     "24000",
                                                "-acodec", "aac",
                                                "-f",      "psp",
                                                "-y",      "/home/ann/Corvane-soft/M4V7.MP4"}));
    EXPECT_EQ(command.Steps[2].Program, kTools.MainEncoderPath);
    EXPECT_EQ(command.Steps[2].Arguments,
              (Args{"-i", "/opt/pocketreel/bin/temp.avi", "-y", "-f", "image2", "-vframes", "1",
                    "-an", "-s", "160x120", "-ss", "00:00:00", "/home/ann/Corvane-soft/M4V7.THM"}));
}

TEST(RowCommand, EveryStepTextIsItsProgramAndArgumentsAsWritten) {
    for (const std::string source : {"/home/ann/Videos/holiday.avi", "/home/ann/clip.rm"}) {
        const RowCommand command =
            BuildRowCommand(ExampleRow(source), ExampleSettings(), kTools, kTempFile);
        std::string joined = "cmd /c ";
        for (std::size_t i = 0; i < command.Steps.size(); ++i)
            joined += (i ? " && " : "") + command.Steps[i].Text;
        EXPECT_EQ(command.Text(), joined);
        for (const CommandStep& step : command.Steps)
            EXPECT_EQ(step.Text.rfind(step.Program + " ", 0), 0u) << step.Text;
    }
}

TEST(RowCommand, ResolutionOneUsesTheColonFormForRealMediaOnly) {
    EncodingSettings settings = ExampleSettings();
    settings.ResolutionIndex = 1;
    const RowCommand ordinary =
        BuildRowCommand(ExampleRow("/v/clip.avi"), settings, kTools, kTempFile);
    EXPECT_NE(ordinary.Steps[0].Text.find(" -s 368x208  -r "), std::string::npos);

    const RowCommand realMedia =
        BuildRowCommand(ExampleRow("/v/clip.RMVB"), settings, kTools, kTempFile);
    EXPECT_NE(realMedia.Steps[0].Text.find(" -vf scale=368:208 -ss "), std::string::npos);
    EXPECT_NE(realMedia.Steps[1].Text.find(" -s 368:208  -r "), std::string::npos);
}

TEST(RowCommand, IndexesOutOfRangeLeaveTheirValuesEmpty) {
    EncodingSettings settings = ExampleSettings();
    settings.ResolutionIndex = 4;
    settings.FrameRateIndex = -1;
    settings.ChannelsIndex = 2;
    settings.VideoKbps = -5;
    const RowCommand ordinary =
        BuildRowCommand(ExampleRow("/v/clip.avi"), settings, kTools, kTempFile);
    EXPECT_NE(ordinary.Steps[0].Text.find(" -t 00:01:05 -s   -r   -ac   -b -5k  -ab "),
              std::string::npos);
    const Args& args = ordinary.Steps[0].Arguments;
    const Args expected{"-t", "00:01:05", "-s", "-r", "-ac", "-b", "-5k", "-ab"};
    EXPECT_NE(std::search(args.begin(), args.end(), expected.begin(), expected.end()), args.end());

    const RowCommand realMedia =
        BuildRowCommand(ExampleRow("/v/clip.ram"), settings, kTools, kTempFile);
    EXPECT_NE(realMedia.Steps[0].Text.find(" -vf scale= -ss 00:00:10 -endpos 00:01:05 -ofps  "),
              std::string::npos);
    EXPECT_EQ(realMedia.Steps[0].Arguments[1], "scale=");
}

TEST(RowCommand, PathsWithBlanksStayOneArgumentEach) {
    ConversionJob row = ExampleRow("/home/ann/My Videos/a b.avi");
    row.Output = "/home/ann/My Videos/M4V12.MP4";
    const EncoderTools tools{"/opt/my tools/msavcoder.exe", "/opt/my tools/msavcoder2.exe"};
    const RowCommand command = BuildRowCommand(row, ExampleSettings(), tools, kTempFile);
    EXPECT_EQ(command.Steps[0].Program, "/opt/my tools/msavcoder.exe");
    EXPECT_EQ(command.Steps[0].Arguments[1], "/home/ann/My Videos/a b.avi");
    EXPECT_EQ(command.Steps[0].Arguments.back(), "/home/ann/My Videos/M4V12.MP4");
    EXPECT_EQ(command.Steps[1].Arguments.back(), "/home/ann/My Videos/M4V12.THM");
    EXPECT_NE(command.Text().find(" -y \"/home/ann/My Videos/M4V12.MP4\" && "), std::string::npos);
}

TEST(RowCommand, DerivedValuesFollowTheirIndexes) {
    struct Case {
        std::int32_t index;
        const char* size;
        const char* scale;
        const char* rate;
        const char* channels;
    };
    const Case cases[] = {
        {0, "320x240", "320:240", "14.985", "1"},
        {1, "368x208", "368:208", "29.97", "2"},
        {2, "400x192", "400:192", "", ""},
        {3, "480x272", "480:272", "", ""},
        {4, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(SizeText(c.index), c.size);
        EXPECT_EQ(ScaleText(c.index), c.scale);
        EXPECT_EQ(RateText(c.index), c.rate);
        EXPECT_EQ(ChannelText(c.index), c.channels);
    }
}

// The AVC picture size changes the codec asked for and the size, nothing else of the line.
TEST(RowCommand, TheAvcSizeAsksForH264At480x272AndKeepsTheRestOfTheLine) {
    EncodingSettings settings = ExampleSettings();
    settings.ResolutionIndex = kAvcResolution;
    for (const char* source : {"/home/ann/Videos/holiday.avi", "/home/ann/Videos/holiday.rmvb"}) {
        SCOPED_TRACE(source);
        ConversionJob row = ExampleRow(source);
        const std::string mpeg4 = BuildRowCommand(row, ExampleSettings(), kTools, kTempFile).Text();
        row.Output = "/home/ann/Corvane-soft/MAQ7.MP4";
        const RowCommand avc = BuildRowCommand(row, settings, kTools, kTempFile);
        const bool realMedia = IsRealMediaSource(source);
        std::string expected = mpeg4;
        for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                 {"-vcodec xvid ", "-vcodec h264 "},
                 {realMedia ? "320:240" : "320x240", realMedia ? "480:272" : "480x272"},
                 {"M4V7.", "MAQ7."}}) {
            for (std::size_t at = expected.find(from); at != std::string::npos;
                 at = expected.find(from, at + to.size()))
                expected.replace(at, from.size(), to);
        }
        EXPECT_EQ(avc.Text(), expected);
        // A RealMedia row is still cut by the pre-pass first.
        ASSERT_EQ(avc.Steps.size(), realMedia ? 3u : 2u);
        EXPECT_EQ(avc.Steps.front().Kind, realMedia ? StepKind::PrePass : StepKind::Encode);
    }
    EXPECT_EQ(VideoCodecText(kAvcResolution), "h264");
    for (const std::int32_t index : {0, 1, 2, 4, -1})
        EXPECT_EQ(VideoCodecText(index), "xvid") << index;
}

TEST(RowCommand, TheTitleIsTheSourcesNameWithoutItsExtension) {
    const std::string sixtyFour(64, 'a');
    // "ü" is two bytes, "€" three, "😀" four (beyond U+FFFF, which the file cannot carry).
    const std::string umlauts = std::string(63, 'a') + "\xC3\xBC\xC3\xBC";
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/Videos/Holiday 2009.avi", "Holiday 2009"},
        {"/v/clip.rm.avi", "clip.rm"},
        {"/v/no extension", "no extension"},
        {"/v.d/name", "name"},
        {"/v/.avi", ".avi"},
        {"/v/\"quoted\" & $(odd).mov", "\"quoted\" & $(odd)"},
        {"/v/" + sixtyFour + "b.avi", sixtyFour},
        {"/v/" + umlauts + ".avi", std::string(63, 'a') + "\xC3\xBC"},
        {"/v/Caf\xC3\xA9 \xE2\x82\xAC.wmv", "Caf\xC3\xA9 \xE2\x82\xAC"},
        {"/v/smile \xF0\x9F\x98\x80.avi", "smile \xEF\xBF\xBD"},
        {"/v/latin1 \xE9t\xE9.avi", "latin1 \xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"/v/cut \xE2\x82.avi", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& [source, title] : cases)
        EXPECT_EQ(PspTitle(source), title) << source;

    const RowCommand command = BuildRowCommand(ExampleRow("/home/ann/Videos/Holiday 2009.rmvb"),
                                               ExampleSettings(), kTools, kTempFile);
    const Args& encode = command.Steps[1].Arguments;
    const auto title = std::find(encode.begin(), encode.end(), "-title");
    ASSERT_NE(title, encode.end());
    EXPECT_EQ(*(title + 1), "Holiday 2009"); // the source's name, not temp.avi's
    EXPECT_NE(command.Text().find(" -title \"Holiday 2009\"  -ar 24000 "), std::string::npos);
}

TEST(RowCommand, RealMediaIsKnownByItsExtensionInAnyCase) {
    const std::pair<const char*, bool> cases[] = {
        {"/v/clip.RMVB", true},
        {"/v/clip.rmvb", true},
        {"/v/clip.Rm", true},
        {"/v/clip.RAM", true},
        {"/v/clip.rmx", false},
        {"/v/rm", false},
        {"/v.rm/clip", false},
        {"/v/clip.avi", false},
        {"/v/clip.rm.avi", false},
        {"/v/clip.avi.rm", true},
        {"", false},
    };
    for (const auto& [source, realMedia] : cases)
        EXPECT_EQ(IsRealMediaSource(source), realMedia) << source;
}

// The span comes in seconds and is written as HH:MM:SS only here: the begin where the
// encoders start, the difference as their duration, hours unwrapped.
TEST(RowCommand, TheSpanIsWrittenAsTimeTextIntoEveryStepThatCuts) {
    struct Case {
        std::int64_t begin;
        std::int64_t end;
        const char* beginText;
        const char* durationText;
    };
    const Case cases[] = {
        {10, 75, "00:00:10", "00:01:05"},          {50, 59, "00:00:50", "00:00:09"},
        {3599, 3608, "00:59:59", "00:00:09"},      {2537, 2537, "00:42:17", "00:00:00"},
        {0, 5409, "00:00:00", "01:30:09"},         {0, 359999, "00:00:00", "99:59:59"},
        {360000, 360001, "100:00:00", "00:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beginText);
        ConversionJob row = ExampleRow("/v/clip.avi");
        row.BeginSeconds = c.begin;
        row.EndSeconds = c.end;
        const RowCommand ordinary = BuildRowCommand(row, ExampleSettings(), kTools, kTempFile);
        const Args cut{"-ss", c.beginText, "-t", c.durationText};
        const Args& encode = ordinary.Steps[0].Arguments;
        EXPECT_NE(std::search(encode.begin(), encode.end(), cut.begin(), cut.end()), encode.end());
        EXPECT_EQ(ordinary.Steps[1].Arguments[11], c.beginText); // the thumbnail's -ss

        row.Source = "/v/clip.rm";
        const RowCommand realMedia = BuildRowCommand(row, ExampleSettings(), kTools, kTempFile);
        const Args prePassCut{"-ss", c.beginText, "-endpos", c.durationText};
        const Args& prePass = realMedia.Steps[0].Arguments;
        EXPECT_NE(std::search(prePass.begin(), prePass.end(), prePassCut.begin(), prePassCut.end()),
                  prePass.end());
    }
}

// The temporary file is wherever the program puts it (the user's cache folder, a name of its
// own for each running program) while the encoders stay where they are: only its path changes.
TEST(RowCommand, TheTempFileGoesWhereItIsToldAndNothingElseMoves) {
    const std::string cached = "/home/ann/.cache/PocketReel/temp-4242.avi";
    for (const char* source : {"/home/ann/Videos/holiday.rmvb", "/home/ann/Videos/holiday.avi"}) {
        const RowCommand beside =
            BuildRowCommand(ExampleRow(source), ExampleSettings(), kTools, kTempFile);
        const RowCommand elsewhere =
            BuildRowCommand(ExampleRow(source), ExampleSettings(), kTools, cached);
        std::string expected = beside.Text();
        for (std::size_t at = expected.find(kTempFile); at != std::string::npos;
             at = expected.find(kTempFile, at + 1))
            expected.replace(at, kTempFile.size(), cached);
        EXPECT_EQ(elsewhere.Text(), expected) << source;
        ASSERT_EQ(elsewhere.Steps.size(), beside.Steps.size());
        for (std::size_t i = 0; i < elsewhere.Steps.size(); ++i)
            EXPECT_EQ(elsewhere.Steps[i].Program, beside.Steps[i].Program);
    }
    const RowCommand realMedia = BuildRowCommand(ExampleRow("/home/ann/Videos/holiday.rmvb"),
                                                 ExampleSettings(), kTools, cached);
    EXPECT_EQ(realMedia.Steps[0].Arguments.back(), cached);
    EXPECT_EQ(realMedia.Steps[1].Arguments[1], cached);
    EXPECT_EQ(realMedia.Steps[2].Arguments[1], cached);
}

TEST(RowCommand, ThumbnailPaths) {
    const std::pair<const char*, const char*> thumbnails[] = {
        {"/home/ann/Corvane-soft/M4V12.MP4", "/home/ann/Corvane-soft/M4V12.THM"},
        {"/home/ann/My Videos/M4V7.MP4", "/home/ann/My Videos/M4V7.THM"},
        {"/v/name", "/v/name.THM"},
        {"/v.d/name", "/v.d/name.THM"},
        {"/v/a.b.mp4", "/v/a.b.THM"},
    };
    for (const auto& [output, thumbnail] : thumbnails)
        EXPECT_EQ(ThumbnailPath(output), thumbnail) << output;
}

TEST(RowCommand, FileNameTailIsTheTextAfterTheLastSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"/v/clip.avi", "clip.avi"},
        {"clip.avi", ""},
        {"/v/", ""},
        {"/a b/c d.rm", "c d.rm"},
    };
    for (const auto& [path, tail] : cases)
        EXPECT_EQ(FileNameTail(path), tail) << path;
}

} // namespace
} // namespace pocketreel
