// The encoder front-ends, run as the row command lines run them: each argument exactly as
// the command line text splits (paths as one argument, "-vsync" with the value "-async").

#include "MovieBox.h"
#include "ProgressLine.h"
#include "PspChecks.h"
#include "PspVideoFacts.h"
#include "TestSupport.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment: Start copies it into each child's environment, and the test that
// watches a front-end's standard error passes it unchanged to posix_spawn.
extern char** environ;

namespace pocketreel::test {
namespace {

using Args = std::vector<std::string>;

// Paths of the two front-ends under test. The first runs the encode and thumbnail steps and the
// second only the pre-pass. Their file names also open every expected error line, so a message
// from the wrong front-end fails the prefix checks.
const std::string kEncoder = BinPath("msavcoder.exe");
const std::string kPrePassEncoder = BinPath("msavcoder2.exe");

// One row's conversion settings; the defaults give a 320x240, 29.97 fps, two-channel row. A size
// written with a colon marks a row that goes through the pre-pass, and Expect splits the size at
// either separator.
struct Settings {
    std::string size = "320x240"; // "W:H" for a RealMedia row
    std::string rate = "29.97";
    std::string channels = "2";
};

// The blank-separated words of text.
Args Words(const std::string& text) {
    // Splits on any whitespace with no quoting, so only fixed option text goes through here. Paths
    // and titles that may hold blanks are appended as single elements instead.
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

void Append(Args& args, const Args& more) {
    // Appends in order, so the argument positions that later tests index into depend on the order
    // of Append calls in each builder.
    args.insert(args.end(), more.begin(), more.end());
}

// The encode step; begin empty for a RealMedia row (the pre-pass has cut the span).
Args EncodeStep(const std::string& input, const std::string& output, const Settings& s,
                const std::string& begin = "00:00:01", const std::string& duration = "00:00:02") {
    // The positions are fixed. With a begin time, "-vcodec" is at index 3, "-s" at 13 and its size
    // at 14. The output is always the last element. The refusal test edits these indices, and the
    // H.264 test replaces back() for its second output.
    Args args = {kEncoder, "-i", input};
    Append(args, Words("-vcodec xvid -vsync -async -aspect 16:9"));
    // An empty begin drops both -ss and -t, not only -ss, so the front-end gets no span and must
    // find the length of the whole input itself.
    if (!begin.empty())
        Append(args, {"-ss", begin, "-t", duration});
    Append(args, {"-s", s.size, "-r", s.rate, "-ac", s.channels});
    // The title is one word, so splitting keeps it as one argument. The H.264 test swaps this
    // single element for a title with a blank.
    Append(args, Words("-b 450k -ab 48k -vol 100 -title Pelmorin-Soft -ar 24000 -acodec aac"
                       " -f psp -y"));
    args.push_back(output);
    return args;
}

// The seek time is placed after the input and image options, and the thumbnail path is last. A
// begin of "00:00:00" is used when the input is a pre-pass output that already starts at the span.
Args ThumbnailStep(const std::string& input, const std::string& thumbnail,
                   const std::string& begin = "00:00:01") {
    Args args = {kEncoder, "-i", input};
    Append(args, Words("-y -f image2 -vframes 1 -an -s 160x120"));
    Append(args, {"-ss", begin, thumbnail});
    return args;
}

// The scale filter takes the size text as written, so a "W:H" row passes for example
// "scale=320:240". Index 20 of the result is the -lavcopts value, which the refusal test
// overwrites.
Args PrePassStep(const std::string& source, const std::string& temp, const Settings& s,
                 const std::string& begin = "00:00:01", const std::string& duration = "00:00:02") {
    Args args = {kPrePassEncoder, "-vf",    "scale=" + s.size, "-ss", begin,
                 "-endpos",       duration, "-ofps",           s.rate};
    Append(args, Words("-srate 24000 -oac mp3lame -lameopts mode=0:cbr:br=128 -ovc lavc"
                       " -ffourcc DX50 -lavcopts vcodec=mpeg4:vhq:vbitrate=450"));
    Append(args, {source, "-o", temp});
    return args;
}

PspExpectation Expect(const Settings& s, double seconds) {
    PspExpectation expected;
    // Handles both separators. "368:208" gives separator 3, width 368 and height 208; "400x192"
    // gives 400 and 192.
    const std::size_t separator = s.size.find_first_of("x:");
    expected.width = std::stoi(s.size.substr(0, separator));
    expected.height = std::stoi(s.size.substr(separator + 1));
    // Only "29.97" maps to 30000/1001. Every other rate, which in these rows is 14.985, is
    // expected as 15000/1001.
    expected.frameRate = s.rate == "29.97" ? "30000/1001" : "15000/1001";
    expected.channels = std::stoi(s.channels);
    expected.seconds = seconds;
    return expected;
}

// A step passes only if it exits 0 and prints nothing at all. On a bad exit code, the printed
// output is shown to explain it.
void ExpectRuns(const Args& step) {
    const ProcessResult result = RunProgram(step);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST(FrontEnds, EveryListedContainerBecomesAPspVideoAndAThumbnail) {
    struct Case {
        const char* name;
        const char* extension;
        bool audio;
        Settings settings;
    };
    const Case cases[] = {
        {"avi", ".avi", true, {"320x240", "29.97", "2"}},
        {"mpeg", ".mpeg", true, {"368x208", "14.985", "1"}},
        {"mpg", ".mpg", true, {"400x192", "29.97", "2"}},
        {"asf, size with a colon", ".asf", true, {"320:240", "14.985", "2"}},
        {"wmv", ".wmv", true, {"368x208", "29.97", "1"}},
        {"mov", ".mov", true, {"400:192", "29.97", "2"}},
        {"mov without sound", ".mov", false, {"320x240", "29.97", "1"}},
        {"rm through the pre-pass", ".rm", true, {"368:208", "29.97", "2"}},
        {"rm without sound", ".rm", false, {"320:240", "14.985", "1"}},
    };
    // Each case gets its own TempDir, so every row can reuse the same output names M4V1.MP4 and
    // M4V1.THM.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string source = folder.File(std::string("source") + c.extension);
        // A 4 s clip, encoded by default from 1 s for 2 s. That is why the video is expected to
        // last 2 s, whichever route the row takes.
        ASSERT_TRUE(MakeClip(source, {.seconds = 4, .audio = c.audio}));
        const std::string output = folder.File("M4V1.MP4");
        const std::string thumbnail = folder.File("M4V1.THM");
        // A RealMedia row goes through the pre-pass, which cuts the 1 s to 3 s span into temp.avi.
        // The encode then takes the whole temp file (empty begin), and the thumbnail is taken at 0
        // s of it.
        if (std::string(c.extension) == ".rm") {
            const std::string temp = folder.File("temp.avi");
            ExpectRuns(PrePassStep(source, temp, c.settings));
            ExpectRuns(EncodeStep(temp, output, c.settings, ""));
            ExpectRuns(ThumbnailStep(temp, thumbnail, "00:00:00"));
        } else {
            ExpectRuns(EncodeStep(source, output, c.settings));
            ExpectRuns(ThumbnailStep(source, thumbnail));
        }
        ExpectPspVideo(output, Expect(c.settings, 2));
        ExpectThumbnail(thumbnail);
        // Neither route may leave a temporary file behind. temp.avi is the pre-pass output, not a
        // temporary, and is not counted here.
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
    }
}

// Writes a source with ffmpeg: its arguments before the path; ADD_FAILURE when it fails.
bool MakeSource(const std::string& path, const Args& arguments) {
    // -nostdin keeps ffmpeg from reading the terminal, -v error limits its output to errors, and
    // -y overwrites. The path goes last because ffmpeg treats a trailing bare argument as its
    // output. Returns true only for exit status 0.
    Args argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
    Append(argv, arguments);
    argv.push_back(path);
    const ProcessResult result = RunProgram(argv);
    if (result.exitCode != 0)
        ADD_FAILURE() << "ffmpeg could not make " << path << ":\n" << result.output;
    return result.exitCode == 0;
}

TEST(FrontEnds, PhoneCamcorderAndLateSoundSourcesComeOutUnsquashedDeinterlacedAndInSync) {
    // No -t here: each recipe limits its own output with a later -t.
    const Args sine = Words("-f lavfi -i sine=frequency=440:sample_rate=44100");
    const Args moving = Words("-f lavfi -i testsrc2=size=320x240:rate=25");
    struct Case {
        const char* name;
        const char* fileName;
        Args make;                // ffmpeg's arguments that write the source
        bool phoneMatrix = false; // then given the display matrix a phone held upright writes
        Settings settings = {};   // "W:H": a RealMedia row, through the pre-pass
        const char* begin = "00:00:00";
        const char* duration = "00:00:03";
        int pictureColumns = 0;   // not black in the video (its width: no bars); 0: not looked at
        int thumbnailColumns = 0; // the same in the thumbnail
        double soundOnset = 0;    // when the sound is first heard in the output
        bool interlaced = false;
    };
    // Two 320x360 colour inputs stacked side by side store a 640x360 picture. The display matrix
    // added later turns it upright to 360x640, a 9:16 shape.
    Args phone = Words("-f lavfi -i color=c=red:size=320x360:rate=30 "
                       "-f lavfi -i color=c=blue:size=320x360:rate=30");
    Append(phone, sine);
    // Left half red, right half blue as stored: upright, red is above blue.
    Append(phone, Words("-filter_complex [0:v][1:v]hstack[v] -map [v] -map 2:a -t 3 "
                        "-c:v libx264 -pix_fmt yuv420p -c:a aac -f mov"));
    Args square = Words("-f lavfi -i color=c=green:size=240x240:rate=25");
    Append(square, sine);
    Append(square, Words("-t 3 -c:v mpeg4 -c:a aac -f mov"));
    Args landscape = Words("-f lavfi -i color=c=yellow:size=320x240:rate=25");
    Append(landscape, sine);
    Append(landscape, Words("-t 3 -c:v mpeg4 -c:a aac -f mov"));
    // Sound from 1.5 s to 3 s of 4 s of picture.
    Args lateSound = moving;
    Append(lateSound, Words("-itsoffset 1.5 -f lavfi -t 1.5 -i sine=frequency=440:sample_rate=44100"
                            " -t 4 -c:v mpeg4 -c:a aac -f mov"));
    // The tone is delayed by 1.5 s but not shortened. This case encodes from 1 s, so the sound is
    // expected 1.5 - 1 = 0.5 s into the output.
    Args lateSoundMpeg = moving;
    Append(lateSoundMpeg, Words("-itsoffset 1.5"));
    Append(lateSoundMpeg, sine);
    Append(lateSoundMpeg, Words("-t 4 -c:v mpeg2video -c:a mp2 -f mpeg"));
    // Fields of a moving picture woven into frames: every frame shows combs.
    Args camcorderMpeg = Words("-f lavfi -i testsrc2=size=320x240:rate=60000/1001");
    Append(camcorderMpeg, sine);
    Append(camcorderMpeg, Words("-t 3 -vf interlace=scan=tff -c:v mpeg2video -b:v 3M "
                                "-flags +ildct+ilme -field_order tt -c:a mp2 -f mpeg"));
    // A 720x576 source at 50 frames a second, interlaced bottom field first into a DV stream with
    // 48 kHz PCM stereo sound.
    Args camcorderDv = Words("-f lavfi -i testsrc2=size=720x576:rate=50");
    Append(camcorderDv, Words("-f lavfi -i sine=frequency=440:sample_rate=48000 -t 3"
                              " -vf interlace=scan=bff -c:v dvvideo -pix_fmt yuv420p"
                              " -c:a pcm_s16le -ac 2 -f dv"));
    // A portrait 176x320 RealMedia source. It reaches the encoder only through the pre-pass,
    // because its case sets a colon size.
    Args portraitRealMedia = Words("-f lavfi -i color=c=red:size=176x320:rate=25");
    Append(portraitRealMedia, sine);
    Append(portraitRealMedia, Words("-t 3 -c:v rv20 -c:a ac3 -f rm"));
    // A narrow picture's columns, even: 9:16 in 320x240 shown at 16:9 takes 320 * 9/16 * 9/16
    // = 101.25 (102), and 160 * 9/16 * 3/4 = 67.5 (68) of the 160x120 thumbnail of square
    // pixels; a square one 180 and 120, 176:320 99 (100) and 66.
    const Case cases[] = {
        {.name = "phone video (H.264 MOV turned upright by its display matrix)",
         .fileName = "phone.mov",
         .make = phone,
         .phoneMatrix = true,
         .pictureColumns = 102,
         .thumbnailColumns = 68},
        {.name = "square video",
         .fileName = "square.mov",
         .make = square,
         .pictureColumns = 180,
         .thumbnailColumns = 120},
        {.name = "4:3 video",
         .fileName = "landscape.mov",
         .make = landscape,
         .pictureColumns = 320,
         .thumbnailColumns = 160},
        {.name = "sound starts after and ends before the picture",
         .fileName = "late.mov",
         .make = lateSound,
         .duration = "00:00:04",
         .soundOnset = 1.5},
        {.name = "sound starts late in an MPEG stream, span from 1 s",
         .fileName = "late.mpg",
         .make = lateSoundMpeg,
         .begin = "00:00:01",
         .soundOnset = 0.5},
        {.name = "interlaced MPEG-2, top field first",
         .fileName = "camcorder.mpg",
         .make = camcorderMpeg,
         .interlaced = true},
        // Kept at its own size: scaled down, the fields would blend and hide the combs.
        {.name = "PAL DV, bottom field first",
         .fileName = "camcorder.dv",
         .make = camcorderDv,
         .settings = {"720x576", "29.97", "2"},
         .interlaced = true},
        {.name = "portrait RealMedia through the pre-pass",
         .fileName = "portrait.rm",
         .make = portraitRealMedia,
         .settings = {"320:240", "29.97", "2"},
         .pictureColumns = 100,
         .thumbnailColumns = 66},
    };
    // Cases without settings use the Settings defaults, so their begin, duration and route come
    // only from the other fields.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string source = folder.File(c.fileName);
        // The stored clip is written first and then copied, unchanged, into the source with a
        // rotation tag. It is then deleted so the folder holds only the source. The probe check
        // makes sure the source really carries a -90 degree display matrix before anything is
        // encoded.
        if (c.phoneMatrix) {
            const std::string stored = folder.File("stored.mov");
            ASSERT_TRUE(MakeSource(stored, c.make));
            // ffmpeg 5.1 writes the tag's angle counter-clockwise into the matrix.
            ASSERT_TRUE(
                MakeSource(source, {"-i", stored, "-c", "copy", "-metadata:s:v:0", "rotate=270"}));
            std::filesystem::remove(stored);
            ASSERT_EQ(Field(Probe(source), "video.side_data_list.side_data.0.rotation"), "-90");
        } else {
            ASSERT_TRUE(MakeSource(source, c.make));
        }
        const std::string output = folder.File("M4V1.MP4");
        const std::string thumbnail = folder.File("M4V1.THM");
        // The same route rule as the container test, chosen by the size text. A colon runs the
        // pre-pass over the span and then encodes and thumbnails its whole output.
        if (c.settings.size.find(':') != std::string::npos) {
            const std::string temp = folder.File("temp.avi");
            ExpectRuns(PrePassStep(source, temp, c.settings, c.begin, c.duration));
            ExpectRuns(EncodeStep(temp, output, c.settings, ""));
            ExpectRuns(ThumbnailStep(temp, thumbnail, "00:00:00"));
        } else {
            ExpectRuns(EncodeStep(source, output, c.settings, c.begin, c.duration));
            ExpectRuns(ThumbnailStep(source, thumbnail, c.begin));
        }
        // The expected length comes from the span text, so "00:00:03" gives 3 s and "00:00:04"
        // gives 4 s.
        const PspExpectation expected =
            Expect(c.settings, static_cast<double>(TimeTextToSeconds(c.duration)));
        ExpectPspVideo(output, expected);
        ExpectThumbnail(thumbnail);

        // Sound and picture start together and last as long, within one AAC frame (1024
        // samples), with no edit list that delays either; the sound is heard where it was.
        constexpr double kAudioFrame = 1024.0 / 24000;
        const auto probe = Probe(output);
        EXPECT_NEAR(Number(probe, "audio.start_time"), Number(probe, "video.start_time"),
                    kAudioFrame);
        EXPECT_NEAR(Number(probe, "audio.duration"), Number(probe, "video.duration"), kAudioFrame);
        // One list per track: at most one edit, and no edit with media time -1. In MP4 edit lists
        // that value marks an empty edit, which delays the track.
        for (const auto& edits : EditLists(output)) {
            EXPECT_LE(edits.size(), 1u);
            EXPECT_EQ(std::count(edits.begin(), edits.end(), -1), 0) << "an empty edit";
        }
        // soundStart is how far the audio track starts after the video track. Adding where the
        // sound is first heard within the audio gives its time on the picture's clock. For
        // late.mpg that should be 0.5 s, within 0.1 s.
        const double soundStart =
            Number(probe, "audio.start_time") - Number(probe, "video.start_time");
        EXPECT_NEAR(soundStart + SoundOnset(output), c.soundOnset, 0.1);

        if (c.pictureColumns > 0) {
            // Frame 1 of the output is decoded at the expected size, so column counts are measured
            // in the output's own pixels.
            const Frame frame = FrameAt(output, 1, expected.width, expected.height);
            ASSERT_TRUE(frame.Valid());
            const LitColumns lit = FindLitColumns(frame);
            EXPECT_NEAR(lit.count, c.pictureColumns, 4);
            // A pillarboxed picture must be centred. For 102 lit columns in 320, the first lit
            // column should be (320 - 102) / 2 = 109, within 4.
            EXPECT_NEAR(lit.first, (expected.width - c.pictureColumns) / 2, 4);
            const Frame still = FrameAt(thumbnail, 0, 160, 120);
            ASSERT_TRUE(still.Valid());
            EXPECT_NEAR(FindLitColumns(still).count, c.thumbnailColumns, 4);
            // Samples the middle column 20 rows from the top and 20 rows from the bottom. Channel
            // 0 must exceed channel 2 at the top and the reverse at the bottom, so a picture
            // turned the wrong way fails.
            if (c.phoneMatrix) {
                const int middle = expected.width / 2;
                EXPECT_GT(frame.Channel(middle, 20, 0), frame.Channel(middle, 20, 2))
                    << "red on top";
                EXPECT_GT(frame.Channel(middle, expected.height - 20, 2),
                          frame.Channel(middle, expected.height - 20, 0))
                    << "blue below";
            }
        }
        if (c.interlaced) {
            auto fields = FieldDetection(output);
            // Every frame falls into one of the four counts, so their sum is the number of frames
            // examined.
            const int frames =
                fields["TFF"] + fields["BFF"] + fields["Progressive"] + fields["Undetermined"];
            EXPECT_GT(frames, 0);
            // At least 80% of frames must be judged progressive, that is, deinterlaced. With 90
            // frames that is 90 * 8 / 10 = 72, rounded down by integer division.
            EXPECT_GE(fields["Progressive"], frames * 8 / 10)
                << "TFF " << fields["TFF"] << ", BFF " << fields["BFF"];
        }
    }
}

// The PSP's own screen size in H.264, from a source larger than the PSP plays and at a bit
// rate above what it plays, titled after its source.
TEST(FrontEnds, H264At480x272IsWhatAPspWithFirmware330Plays) {
    TempDir folder;
    // The blank in the name checks that the path reaches the front-end as one argument. The same
    // text becomes the expected title.
    const std::string source = folder.File("Holiday 2009.mov");
    // A 640x360 source, larger than the 480x272 output, so the step has to scale down.
    ASSERT_TRUE(MakeClip(source, {.seconds = 4, .width = 640, .height = 360}));
    const std::string output = folder.File("MAQ30000.MP4");
    Args encode = EncodeStep(source, output, {"480x272", "29.97", "2"});
    // std::replace swaps whole elements only. Just the codec value "xvid" and the video rate
    // "450k" change, while "48k" and the other arguments stay as they are.
    std::replace(encode.begin(), encode.end(), std::string("xvid"), std::string("h264"));
    std::replace(encode.begin(), encode.end(), std::string("450k"), std::string("1000k"));
    std::replace(encode.begin(), encode.end(), std::string("Pelmorin-Soft"),
                 std::string("Holiday 2009"));
    ExpectRuns(encode);
    ExpectRuns(ThumbnailStep(source, folder.File("MAQ30000.THM")));

    // The encode keeps EncodeStep's default span of 1 s for 2 s, so the expected length is 2 s.
    PspExpectation expected = Expect({"480x272", "29.97", "2"}, 2);
    expected.avc = true;
    expected.title = "Holiday 2009";
    ExpectPspVideo(output, expected);
    ExpectThumbnail(folder.File("MAQ30000.THM"));
    // What the transfer window reads of it.
    const std::optional<std::string> movie = ReadMovieBox(output);
    ASSERT_TRUE(movie);
    EXPECT_EQ(ReadPspVideoFacts(*movie), (PspVideoFacts{"Holiday 2009", 2, 480, 272}));

    // Rows converting side by side get a share of the cores; the video is the same kind.
    const std::string shared = folder.File("MAQ30001.MP4");
    // A copy of the same encode that writes to a second file. Replacing back() works because
    // EncodeStep always puts the output last.
    Args threads = encode;
    threads.back() = shared;
    ::setenv("POCKETREEL_ENCODER_THREADS", "1", 1);
    // The variable is set only around this one run, so the steps before and after it run without
    // it.
    ExpectRuns(threads);
    ::unsetenv("POCKETREEL_ENCODER_THREADS");
    ExpectPspVideo(shared, expected);
}

TEST(FrontEnds, ThumbnailIsTheExactFrameAtTheBeginTimeOfAnMpegStream) {
    // Seeking an MPEG program stream by time alone lands a few frames off at 5 s here.
    TempDir folder;
    const std::string source = folder.File("source.mpg");
    ASSERT_TRUE(MakeClip(source, {.seconds = 8}));
    // The thumbnail is taken at 5 s, where, per the comment above, seeking by time alone lands off
    // the exact frame.
    ExpectRuns(ThumbnailStep(source, folder.File("M4V1.THM"), "00:00:05"));
    // The reference decodes from the start and drops frames up to 5 s: slow but exact.
    const ProcessResult reference = RunProgram({"ffmpeg",
                                                "-nostdin",
                                                "-v",
                                                "error",
                                                "-i",
                                                source,
                                                "-ss",
                                                "5",
                                                "-map",
                                                "0:v:0",
                                                "-frames:v",
                                                "1",
                                                "-vf",
                                                "scale=160:120,setsar=1",
                                                "-c:v",
                                                "mjpeg",
                                                "-pix_fmt",
                                                "yuvj420p",
                                                "-update",
                                                "1",
                                                "-f",
                                                "image2",
                                                folder.File("reference.jpg")});
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    // The two files must be identical byte for byte, so the thumbnail must match the exact frame
    // and the same JPEG encoding. EXPECT_TRUE keeps gtest from printing both byte strings when
    // they differ.
    EXPECT_TRUE(ReadBytes(folder.File("M4V1.THM")) == ReadBytes(folder.File("reference.jpg")));
}

TEST(FrontEnds, RefusedCommandsAndFailedConversionsSayWhyInOneLineAndLeaveNothing) {
    struct Case {
        const char* name;
        std::function<Args(const std::string& source, const std::string& target)> step;
        int status;
        std::string line;
    };
    // The sources live apart from each case's folder, so the final check on a case's folder sees
    // only what that case wrote.
    TempDir sources;
    const std::string source = sources.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 2}));
    const std::string pipe = sources.File("pipe.avi");
    // A named pipe and a folder, both given names ending in .avi. The extension alone does not
    // tell them from a video file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folderSource = sources.File("folder.avi");
    ASSERT_EQ(::mkdir(folderSource.c_str(), 0700), 0);
    const Settings s;
    // Removes the option and value that start at index at, then inserts the replacement there. At
    // 13 with {"-s"}, "-s 320x240" becomes "-s", so -s takes the next word, "-r", as its value,
    // which matches the expected message.
    const auto withArgs = [](Args args, std::size_t at, const Args& replacement) {
        args.erase(args.begin() + static_cast<long>(at), args.begin() + static_cast<long>(at) + 2);
        args.insert(args.begin() + static_cast<long>(at), replacement.begin(), replacement.end());
        return args;
    };
    // In EncodeStep: 3 "-vcodec", 13 "-s"; the target is last.
    const Case cases[] = {
        {"an unknown option",
         [&](auto src, auto out) {
             return withArgs(EncodeStep(src, out, s), 3, {"-foo", "xvid"});
         },
         2, "msavcoder.exe: unknown option -foo"},
        {"a missing value",
         [&](auto src, auto out) {
             Args args = EncodeStep(src, out, s);
             // Appended after the target, so -b is the very last argument and has no value.
             args.push_back("-b");
             return args;
         },
         2, "msavcoder.exe: missing value for -b"},
        {"an empty setting (index out of range)",
         [&](auto src, auto out) { return withArgs(EncodeStep(src, out, s), 13, {"-s"}); }, 2,
         "msavcoder.exe: invalid value '-r' for -s"},
        {"a codec it does not know",
         [&](auto src, auto out) {
             return withArgs(EncodeStep(src, out, s), 3, {"-vcodec", "hevc"});
         },
         2, "msavcoder.exe: invalid value 'hevc' for -vcodec"},
        {"a thumbnail option in the encode step",
         [&](auto src, auto out) { return withArgs(EncodeStep(src, out, s), 3, {"-an"}); }, 2,
         "msavcoder.exe: option -an does not apply to -f psp"},
        {"a pre-pass suboption it does not know",
         [&](auto src, auto out) {
             Args args = PrePassStep(src, out, s);
             // Index 20 is the -lavcopts value in PrePassStep. Only this suboption list changes,
             // adding vqmin.
             args[20] = "vcodec=mpeg4:vqmin=2";
             return args;
         },
         2, "msavcoder2.exe: unknown -lavcopts suboption 'vqmin'"},
        {"a source that is not a video",
         [&](auto, auto out) { return EncodeStep(out + ".txt", out, s); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a thumbnail of a source that is not a video",
         [&](auto, auto out) { return ThumbnailStep(out + ".txt", out); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a pre-pass of a source that is not a video",
         [&](auto, auto out) { return PrePassStep(out + ".txt", out, s); }, 1,
         "msavcoder2.exe: ffmpeg failed (exit status 1): "},
        {"a span after the end of the source",
         [&](auto src, auto out) { return EncodeStep(src, out, s, "00:00:30"); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a missing source", [&](auto src, auto out) { return EncodeStep(src + "x", out, s); }, 1,
         "msavcoder.exe: " + source + "x: No such file or directory"},
        // Opening a named pipe would wait for a writer that never comes.
        {"a named pipe as source", [&](auto, auto out) { return EncodeStep(pipe, out, s); }, 1,
         "msavcoder.exe: " + pipe + " is a named pipe, not a video file"},
        {"a named pipe as thumbnail source",
         [&](auto, auto out) { return ThumbnailStep(pipe, out); }, 1,
         "msavcoder.exe: " + pipe + " is a named pipe, not a video file"},
        {"a named pipe as pre-pass source",
         [&](auto, auto out) { return PrePassStep(pipe, out, s); }, 1,
         "msavcoder2.exe: " + pipe + " is a named pipe, not a video file"},
        {"a folder as source", [&](auto, auto out) { return EncodeStep(folderSource, out, s); }, 1,
         "msavcoder.exe: " + folderSource + " is a folder, not a video file"},
        {"a device as source", [&](auto, auto out) { return EncodeStep("/dev/zero", out, s); }, 1,
         "msavcoder.exe: /dev/zero is a device, not a video file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string target = folder.File("M4V1.MP4");
        // The text file serves as the non-video source of some cases. It is also the only name the
        // folder may hold afterwards, which proves that no target or temporary file was left.
        WriteFile(target + ".txt", "These are not the pictures you are looking for.\n");
        const ProcessResult result = RunProgram(c.step(source, target));
        EXPECT_EQ(result.exitCode, c.status);
        // rfind(line, 0) returns 0 only when the output starts with the expected line.
        EXPECT_EQ(result.output.rfind(c.line, 0), 0u) << result.output;
        // Exactly one newline means the front-end's whole report, including any ffmpeg text it
        // passes on, is a single line.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"M4V1.MP4.txt"});
    }
}

TEST(FrontEnds, PercentDashAndProtocolLikeNamesAreOnlyNames) {
    TempDir folder;
    // Each name holds text that ffmpeg reads specially in an argument: a printf-style sequence
    // pattern, a protocol prefix, or a leading dash.
    const std::string source = folder.File("-pipe:clip%d.avi");
    const std::string realMedia = folder.File("concat:%03d.rm");
    const std::string output = folder.File("-M4V%d.MP4");
    const std::string thumbnail = folder.File("pipe:%d.THM");
    const std::string temp = folder.File("%s-temp.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 3}));
    ASSERT_TRUE(MakeClip(realMedia, {.seconds = 3}));
    const Settings s;
    ExpectRuns(EncodeStep(source, output, s));
    ExpectRuns(ThumbnailStep(source, thumbnail));
    ExpectRuns(PrePassStep(realMedia, temp, {"320:240", "29.97", "2"}));
    ExpectPspVideo(output, Expect(s, 2));
    ExpectThumbnail(thumbnail);
    // Exactly these five names. Nothing from a pattern being expanded, such as a file numbered by
    // %d, may appear beside them.
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"-pipe:clip%d.avi", "concat:%03d.rm", "-M4V%d.MP4",
                                     "pipe:%d.THM", "%s-temp.avi"}));
}

// The descriptor a front-end started with a channel finds it on.
constexpr int kChannelFd = 9;

// Starts a front-end without waiting; with channelFd, that descriptor is its progress channel.
pid_t Start(const Args& argv, int channelFd = -1) {
    // Standard input and output go to /dev/null, and standard error is inherited from this
    // process.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child gets this process's environment, plus the channel variable only when a channel is
    // given.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    if (channelFd >= 0) {
        // The test's pipe ends are opened close-on-exec, so in the child the channel is reached
        // only through the duplicated descriptor kChannelFd.
        posix_spawn_file_actions_adddup2(&actions, channelFd, kChannelFd);
        environment.push_back("POCKETREEL_PROGRESS_FD=" + std::to_string(kChannelFd));
    }
    // The pointers point into argv and environment, which both outlive the posix_spawn call.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (std::string& entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] must be a path to the front-end, as kEncoder
    // and kPrePassEncoder are.
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // Returns 0 when spawning failed, which the callers' ASSERT_GT(pid, 0) catches.
    return spawned == 0 ? pid : 0;
}

// The exit status of a started front-end; -signal when a signal ended it.
int Finish(pid_t pid) {
    int status = 0;
    // -1000 is returned when waitpid fails, a value that matches no exit status and no negated
    // signal.
    if (::waitpid(pid, &status, 0) != pid)
        return -1000;
    // Without WUNTRACED, waitpid reports only ended processes. So the status is either an exit
    // code or a terminating signal, negated, for example -15 for SIGTERM.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The children of a process; a process that ends meanwhile is simply not among them.
std::vector<pid_t> Children(pid_t parent) {
    return ChildrenOf(parent);
}

TEST(FrontEnds, TerminationStopsFfmpegAndRemovesTheTemporaryFile) {
    TempDir folder;
    const std::string source = folder.File("long.avi");
    // A 60 s, 640x360 clip, so the encode of the whole minute is still running when the signal
    // arrives.
    ASSERT_TRUE(MakeClip(source, {.seconds = 60, .width = 640, .height = 360}));
    const std::string target = folder.File("M4V1.MP4");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = Start(EncodeStep(source, target, {}, "00:00:00", "00:01:00"));
        ASSERT_GT(pid, 0);
        pid_t ffmpeg = 0;
        // Waits until the front-end has a child and a temporary file exists. The signal is then
        // sure to land while ffmpeg is writing.
        ASSERT_TRUE(WaitUntil([&] {
            const auto children = Children(pid);
            ffmpeg = children.empty() ? 0 : children.front();
            return ffmpeg != 0 && !TemporaryFiles(folder.Path()).empty();
        }));
        ::kill(pid, signal);
        // The front-end must catch the signal and exit with 128 plus its number, for example 143
        // for SIGTERM and 130 for SIGINT. A process killed outright would give the negated signal
        // instead.
        EXPECT_EQ(Finish(pid), 128 + signal);
        // The /proc entry of a process lasts until its parent reaps it. Its absence means ffmpeg
        // was stopped and waited for before the front-end exited.
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(ffmpeg)));
        // Only the source may remain: no temporary file and no partial target.
        EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"long.avi"});
    }
}

TEST(FrontEnds, TemporaryFilesLeftByAnEndedRunInTheFolderAreRemoved) {
    TempDir folder;
    const std::string source = folder.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 2}));
    // A process id that no longer runs, and one that does (a run still writing).
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // Builds a temporary file name the front-ends use, for example
    // ".M4V1.MP4.pocketreel-1234.part" for target M4V1.MP4 and process 1234.
    const auto part = [](const std::string& name, pid_t pid) {
        return "." + name + ".pocketreel-" + std::to_string(pid) + ".part";
    };
    WriteFile(folder.File(part("M4V1.MP4", ended)), "crashed");
    WriteFile(folder.File(part("M4V1.MP4", ::getpid())), "still being written");
    WriteFile(folder.File(part("M4V2.MP4", ended)), "another target's");
    ExpectRuns(EncodeStep(source, folder.File("M4V1.MP4"), {}, "00:00:00", "00:00:01"));
    // Both files of the ended process are removed, even the one for the other target M4V2.MP4. The
    // file named after this running test process is kept.
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"source.avi", "M4V1.MP4", part("M4V1.MP4", ::getpid())}));
}

// What a descriptor of a process refers to ("pipe:[1234]"); nothing once it has ended.
std::set<std::string> OpenFiles(pid_t pid) {
    return OpenFilesOf(pid);
}

// What a process runs, once it has started its own program: a child the front-end has forked
// still shows the front-end's name (and its descriptors) until it starts ffmpeg or ffprobe.
std::string ProgramName(pid_t pid) {
    return CommandName(pid);
}

TEST(FrontEnds, ProgressOnTheChannelRisesToTheEndAndTheChannelNeverReachesFfmpeg) {
    struct Case {
        const char* name;
        std::function<Args(const std::string& source, const std::string& folder)> step;
    };
    const Settings s;
    const Case cases[] = {
        {"encode of a span",
         [&](auto src, auto dir) {
             // A 20 s span from 20 s of a 40 s clip, so the expected total is 20 s.
             return EncodeStep(src, dir + "/M4V1.MP4", s, "00:00:20", "00:00:20");
         }},
        // A RealMedia row's encode step: the whole pre-pass output, its length from ffprobe.
        {"encode of a whole file",
         [&](auto src, auto dir) { return EncodeStep(src, dir + "/M4V1.MP4", s, ""); }},
        {"pre-pass",
         [&](auto src, auto dir) {
             // The pre-pass over the same 20 s span.
             return PrePassStep(src, dir + "/temp.avi", {"320:240", "29.97", "2"}, "00:00:20",
                                "00:00:20");
         }},
    };
    TempDir sources;
    const std::string source = sources.File("long.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 40, .width = 640, .height = 360}));
    // The length of the whole clip as ffprobe reports it. This is the expected total for the
    // encode of the whole file.
    const double wholeSeconds = Number(Probe(source), "format.duration");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        int channel[2];
        ASSERT_EQ(::pipe2(channel, O_CLOEXEC), 0);
        struct stat pipeInfo {};
        ::fstat(channel[0], &pipeInfo);
        const std::string pipeName = "pipe:[" + std::to_string(pipeInfo.st_ino) + "]";
        const pid_t pid = Start(c.step(source, folder.Path()), channel[1]);
        ::close(channel[1]);
        ASSERT_GT(pid, 0);

        std::string text;
        std::set<pid_t> children;
        bool leaked = false;
        char buffer[4096];
        // Loops until end of file. A read error returns -1, which adds no text and simply reads
        // again. Each pass also inspects the front-end's current children.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0)
                text.append(buffer, static_cast<std::size_t>(n));
            for (const pid_t child : Children(pid)) {
                // Only children whose program name starts with "ff" count. A forked child that has
                // not yet started its program still shows the front-end's name and descriptors,
                // and would report a false leak.
                if (!ProgramName(child).starts_with("ff"))
                    continue;
                children.insert(child);
                leaked = leaked || OpenFiles(child).contains(pipeName);
            }
        }
        ::close(channel[0]);
        EXPECT_EQ(Finish(pid), 0);
        EXPECT_FALSE(children.empty());
        EXPECT_FALSE(leaked) << "ffmpeg holds the progress channel";

        std::vector<ProgressReport> reports;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const auto report = ParseProgressLine(line);
            // Every line on the channel must parse as a progress report.
            ASSERT_TRUE(report) << line;
            reports.push_back(*report);
        }
        ASSERT_FALSE(reports.empty());
        // The span cases expect a total of 20 s, and the whole-file case the probed length of the
        // clip.
        const double total = std::string(c.name) == "encode of a whole file" ? wholeSeconds : 20;
        std::set<double> distinct;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            EXPECT_NEAR(reports[i].TotalSeconds, total, 0.001);
            if (i > 0) {
                // Progress may repeat a value but never go back.
                EXPECT_GE(reports[i].DoneSeconds, reports[i - 1].DoneSeconds);
            }
            distinct.insert(reports[i].DoneSeconds);
        }
        // At least three distinct values, so progress rises through the run and does not only jump
        // from start to end.
        EXPECT_GE(distinct.size(), 3u) << text;
        // Compared exactly: the last report must state that all of the total is done.
        EXPECT_EQ(reports.back().DoneSeconds, reports.back().TotalSeconds);
    }
}

TEST(FrontEnds, AVideoOrThumbnailThatExistsIsNeverReplacedButThePrePassFileIs) {
    TempDir folder;
    const std::string source = folder.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 3}));
    const std::string video = folder.File("M4V1.MP4");
    const std::string thumbnail = folder.File("M4V1.THM");
    const std::string temp = folder.File("temp.avi");
    struct Case {
        const char* name;
        Args step;
        std::string target;
        int status;
    };
    // An existing video or thumbnail makes the step fail with status 1, while an existing pre-pass
    // output is replaced and the step exits 0.
    const Case cases[] = {
        {"the video", EncodeStep(source, video, {}), video, 1},
        {"the thumbnail", ThumbnailStep(source, thumbnail), thumbnail, 1},
        {"the pre-pass output", PrePassStep(source, temp, {"320:240", "29.97", "2"}), temp, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.target, "an earlier conversion");
        const ProcessResult result = RunProgram(c.step);
        EXPECT_EQ(result.exitCode, c.status);
        if (c.status == 0) {
            EXPECT_EQ(result.output, "");
            EXPECT_NE(ReadBytes(c.target), "an earlier conversion");
        } else {
            // Both refused cases are msavcoder.exe steps, so the same message form covers them.
            EXPECT_EQ(result.output,
                      "msavcoder.exe: output file " + c.target + " already exists\n");
            EXPECT_EQ(ReadBytes(c.target), "an earlier conversion");
        }
    }
    // A refused step leaves no temporary file either.
    EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
}

TEST(FrontEnds, AVideoThatAppearsWhileEncodingIsKeptAndTheStepFails) {
    TempDir folder;
    const std::string source = folder.File("long.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 40, .width = 640, .height = 360}));
    const std::string target = folder.File("M4V1.MP4");
    int errors[2];
    // Standard error goes to this pipe, stdin to /dev/null, and stdout is inherited, so the test
    // reads exactly what the front-end writes to standard error.
    ASSERT_EQ(::pipe(errors), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    // The child gets no copy of the read end. After the test closes its own write end below, the
    // read loop ends when the front-end's standard error closes.
    posix_spawn_file_actions_addclose(&actions, errors[0]);
    const Args step = EncodeStep(source, target, {}, "00:00:00", "00:00:40");
    std::vector<char*> args;
    for (const std::string& arg : step)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(errors[1]);
    // Waits until a temporary file shows the encode is under way. It then writes the target behind
    // the front-end's back.
    ASSERT_TRUE(WaitUntil([&] { return !TemporaryFiles(folder.Path()).empty(); }));
    WriteFile(target, "another program's video");

    std::string output;
    char buffer[4096];
    // Reads until end of file, or until an error, which ends this loop because only positive
    // counts continue.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(errors[0]);
    // Finding the target at the end, the front-end must fail and keep the other program's file
    // untouched. It must also remove its own temporary file, which leaves just the source and that
    // target.
    EXPECT_EQ(Finish(pid), 1);
    EXPECT_EQ(output, "msavcoder.exe: output file " + target + " already exists\n");
    EXPECT_EQ(ReadBytes(target), "another program's video");
    EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"long.avi", "M4V1.MP4"}));
}

TEST(FrontEnds, TerminationAtAnyMomentEndsTheFrontEndAndLeavesNothing) {
    TempDir folder;
    const std::string source = folder.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 3}));
    struct Case {
        const char* name;
        Args step;
        std::string target;
    };
    // Without a span the front-end first asks ffprobe for the source's length.
    const Case cases[] = {
        {"encode of a whole file", EncodeStep(source, folder.File("M4V1.MP4"), {}, ""),
         folder.File("M4V1.MP4")},
        {"pre-pass", PrePassStep(source, folder.File("temp.avi"), {"320:240", "29.97", "2"}),
         folder.File("temp.avi")},
    };
    // From before the front-end has set itself up to its last moments.
    const int delaysMs[] = {0, 1, 2, 5, 10, 20, 40, 80, 160, 320};
    for (const Case& c : cases) {
        for (const int delay : delaysMs) {
            SCOPED_TRACE(std::string(c.name) + ", SIGTERM after " + std::to_string(delay) + " ms");
            // Removes the previous iteration's output, so an existing target afterwards can only
            // have come from this run.
            std::filesystem::remove(c.target);
            const pid_t pid = Start(c.step);
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            ::kill(pid, SIGTERM);
            const int status = Finish(pid);
            // Stopped (or killed before it could block the signal), or already done.
            if (status == 0) {
                EXPECT_TRUE(std::filesystem::exists(c.target));
            } else {
                EXPECT_TRUE(status == 128 + SIGTERM || status == -SIGTERM) << status;
            }
            EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
            // No process may still be running with the folder in its name or arguments. Children
            // started by the front-end must have ended too.
            EXPECT_EQ(ProcessesNaming(folder.Path()), std::vector<int>{});
        }
    }
}

} // namespace
} // namespace pocketreel::test
