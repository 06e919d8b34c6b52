#pragma once

// What a finished conversion must look like, shared by the front-end and end-to-end tests.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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
