#pragma once

// What a finished conversion must look like, shared by the front-end and end-to-end tests.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pocketreel::test {

struct PspExpectation {
    int width = 320;
    int height = 240;
    std::string frameRate = "30000/1001";
    int channels = 2;
    double seconds = 0;                  // the span
    std::string title = "Pelmorin-Soft"; // ASCII
    bool avc = false;                    // H.264 for MP_ROOT/100ANV01, else MPEG-4
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Utf16BigEndian(const std::string& ascii) {
    std::string text;
    for (char c : ascii)
        text += {'\0', c};
    return text;
}

inline double Number(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? -1 : std::stod(found->second);
}

inline std::string Field(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? "<missing " + key + ">" : found->second;
}

// A PSP video: brand MSNV, one picture of the size and exact rate (MPEG-4 Simple Profile,
// or H.264 as every PSP with firmware 3.30 plays it), one AAC-LC 24000 Hz sound track with
// the channels, as long as the span, titled.
inline void ExpectPspVideo(const std::string& path, const PspExpectation& expected) {
    SCOPED_TRACE(path);
    const auto probe = Probe(path);
    ASSERT_FALSE(probe.empty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(Field(probe, "format.tags.major_brand"), "MSNV");
    EXPECT_EQ(Field(probe, "format.nb_streams"), "2");
    if (expected.avc) {
        EXPECT_EQ(Field(probe, "video.codec_name"), "h264");
        EXPECT_EQ(Field(probe, "video.profile"), "Main");
        EXPECT_GE(Number(probe, "video.level"), 1);
        EXPECT_LE(Number(probe, "video.level"), 30);
        EXPECT_GE(Number(probe, "video.refs"), 1);
        EXPECT_LE(Number(probe, "video.refs"), 2);
        EXPECT_GE(Number(probe, "video.has_b_frames"), 0);
        EXPECT_LE(Number(probe, "video.has_b_frames"), 1);
        EXPECT_EQ(Field(probe, "video.pix_fmt"), "yuv420p");
    } else {
        EXPECT_EQ(Field(probe, "video.codec_name"), "mpeg4");
        EXPECT_EQ(Field(probe, "video.profile"), "Simple Profile");
    }
    EXPECT_EQ(Field(probe, "video.width"), std::to_string(expected.width));
    EXPECT_EQ(Field(probe, "video.height"), std::to_string(expected.height));
    EXPECT_EQ(Field(probe, "video.r_frame_rate"), expected.frameRate);
    EXPECT_EQ(Field(probe, "video.avg_frame_rate"), expected.frameRate);
    EXPECT_EQ(Field(probe, "video.display_aspect_ratio"), "16:9");
    EXPECT_EQ(Field(probe, "audio.codec_name"), "aac");
    EXPECT_EQ(Field(probe, "audio.profile"), "LC");
    EXPECT_EQ(Field(probe, "audio.sample_rate"), "24000");
    EXPECT_EQ(Field(probe, "audio.channels"), std::to_string(expected.channels));
    EXPECT_NEAR(Number(probe, "format.duration"), expected.seconds, 0.1);
    // The psp muxer keeps the title in Sony's USMT box, in UTF-16.
    EXPECT_NE(ReadBytes(path).find(Utf16BigEndian(expected.title)), std::string::npos)
        << "title " << expected.title;
}

// One baseline JPEG picture of 160x120 square pixels.
inline void ExpectThumbnail(const std::string& path) {
    SCOPED_TRACE(path);
    const std::string bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    const auto probe = Probe(path);
    EXPECT_EQ(Field(probe, "video.codec_name"), "mjpeg");
    EXPECT_EQ(Field(probe, "video.profile"), "Baseline");
    EXPECT_EQ(Field(probe, "video.width"), "160");
    EXPECT_EQ(Field(probe, "video.height"), "120");
    EXPECT_EQ(Field(probe, "video.sample_aspect_ratio"), "1:1");
}

// One frame of a video as a player shows it (decoded by ffmpeg, turned by any display
// matrix), in 8-bit RGB.
struct Frame {
    int width = 0;
    int height = 0;
    std::string rgb; // rows from the top, three bytes a pixel

    bool Valid() const {
        return width > 0 && height > 0 &&
               rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    }
    int Channel(int x, int y, int channel) const {
        return static_cast<unsigned char>(
            rgb[(static_cast<std::size_t>(y) * width + x) * 3 + static_cast<std::size_t>(channel)]);
    }
};

inline Frame FrameAt(const std::string& path, double seconds, int width, int height) {
    const ProcessResult result =
        RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds), "-i", path,
                    "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return {width, height, result.exitCode == 0 ? result.output : std::string()};
}

// The columns of a frame that show picture rather than black bars: first and count.
struct LitColumns {
    int first = -1;
    int count = 0;
};

inline LitColumns FindLitColumns(const Frame& frame) {
    LitColumns lit;
    for (int x = 0; x < frame.width; ++x) {
        long brightness = 0;
        for (int y = 0; y < frame.height; ++y)
            brightness +=
                std::max({frame.Channel(x, y, 0), frame.Channel(x, y, 1), frame.Channel(x, y, 2)});
        if (brightness > 48L * frame.height) {
            lit.first = lit.first < 0 ? x : lit.first;
            ++lit.count;
        }
    }
    return lit;
}

// Where the first sound is heard in the file's first sound track, in seconds from the
// track's own start (ffmpeg decodes the samples one after the other, edit lists honoured);
// -1 when it is silent throughout.
inline double SoundOnset(const std::string& path) {
    constexpr int kRate = 24000;
    const ProcessResult result =
        RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1",
                    "-ar", std::to_string(kRate), "-f", "s16le", "-"});
    if (result.exitCode != 0)
        return -1;
    for (std::size_t i = 0; i + 1 < result.output.size(); i += 2) {
        const auto low = static_cast<unsigned char>(result.output[i]);
        const auto high = static_cast<unsigned char>(result.output[i + 1]);
        const auto sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
        if (std::abs(sample) > 1000)
            return static_cast<double>(i / 2) / kRate;
    }
    return -1;
}

// ffmpeg's idet filter on every frame of the video: how many frames it finds woven from two
// fields ("TFF", "BFF") and how many whole ("Progressive"), "Undetermined" the rest.
inline std::map<std::string, int> FieldDetection(const std::string& path) {
    const ProcessResult result = RunProgram(
        {"ffmpeg", "-nostdin", "-nostats", "-i", path, "-an", "-vf", "idet", "-f", "null", "-"});
    std::map<std::string, int> counts;
    const std::size_t at = result.output.find("Multi frame detection:");
    if (at == std::string::npos)
        return counts;
    std::istringstream words(result.output.substr(at + 22, result.output.find('\n', at) - at - 22));
    std::string name;
    int count = 0;
    while (words >> name >> count) {
        name.pop_back(); // "TFF:"
        counts[name] = count;
    }
    return counts;
}

// The edit list of each track of an MP4 file, in track order: the media time of each entry
// (-1: an empty edit, which starts the track late). A track without an edit list has none.
inline std::vector<std::vector<std::int64_t>> EditLists(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    const auto number = [&](std::size_t at, int size) {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    std::vector<std::vector<std::int64_t>> lists;
    const std::function<void(std::size_t, std::size_t)> walk = [&](std::size_t begin,
                                                                   std::size_t end) {
        for (std::size_t at = begin; at + 8 <= end;) {
            std::uint64_t size = number(at, 4);
            const std::string type = bytes.substr(at + 4, 4);
            std::size_t header = 8;
            if (size == 1 && at + 16 <= end) {
                size = number(at + 8, 8);
                header = 16;
            } else if (size == 0) {
                size = end - at;
            }
            if (size < header || size > end - at)
                return;
            if (type == "trak")
                lists.emplace_back();
            if (type == "moov" || type == "trak" || type == "edts") {
                walk(at + header, at + size);
            } else if (type == "elst" && !lists.empty() && size >= header + 8) {
                const std::size_t body = at + header;
                const bool wide = bytes[body] == 1;
                const std::size_t entrySize = wide ? 20 : 12;
                const std::uint64_t entries = number(body + 4, 4);
                for (std::uint64_t i = 0; i < entries; ++i) {
                    const std::size_t entry = body + 8 + i * entrySize;
                    if (entry + entrySize > at + size)
                        break;
                    lists.back().push_back(
                        wide ? static_cast<std::int64_t>(number(entry + 8, 8))
                             : static_cast<std::int32_t>(
                                   static_cast<std::uint32_t>(number(entry + 4, 4))));
                }
            }
            at += size;
        }
    };
    walk(0, bytes.size());
    return lists;
}

inline std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The front-ends' temporary files (".<name>.pocketreel-<pid>.part") left in a folder.
inline std::set<std::string> TemporaryFiles(const std::string& folder) {
    std::set<std::string> names;
    for (const std::string& name : FileNames(folder)) {
        if (name.find(".pocketreel-") != std::string::npos)
            names.insert(name);
    }
    return names;
}

} // namespace pocketreel::test
