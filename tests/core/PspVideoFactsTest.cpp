#include "PspVideoFacts.h"

#include "BoxBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace pocketreel {
namespace {

using test::BigEndian;
using test::Box;

std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += BigEndian(unit, 2);
    return bytes + BigEndian(0, 2);
}

// A movie box laid out as the psp muxer writes it: the header, an audio and a video track,
// and Sony's USMT box with an encoder entry before the title.
std::string MovieBox(const std::u16string& title) {
    const std::string header = Box("mvhd", BigEndian(0, 4) + BigEndian(0, 8) + BigEndian(1000, 4) +
                                               BigEndian(65'500, 4) + std::string(80, '\0'));
    const auto track = [](const std::string& handler, const std::string& entry) {
        const std::string descriptions = Box("stsd", BigEndian(0, 4) + BigEndian(1, 4) + entry);
        return Box("trak", Box("mdia", Box("hdlr", BigEndian(0, 8) + handler + std::string(12, 0)) +
                                           Box("minf", Box("stbl", descriptions))));
    };
    const std::string sound = track("soun", Box("mp4a", std::string(28, '\0')));
    const std::string picture =
        track("vide", Box("avc1", std::string(24, '\0') + BigEndian(480, 2) + BigEndian(272, 2) +
                                      std::string(50, '\0')));
    const auto entry = [](std::uint32_t type, const std::string& data) {
        return BigEndian(data.size() + 10, 2) + BigEndian(type, 4) + BigEndian(0x15C7, 2) +
               BigEndian(1, 2) + data;
    };
    const std::string metadata =
        Box("MTDT", BigEndian(2, 2) + entry(4, Utf16(u"Lavf59")) + entry(1, Utf16(title)));
    const std::string usmt = Box(
        "uuid", std::string("USMT\x21\xD2\x4F\xCE\xBB\x88\x69\x5C\xFA\xC9\xC7\x40", 16) + metadata);
    return header + sound + picture + usmt;
}

TEST(PspVideoFacts, TitleLengthAndPictureSizeComeFromTheMovieBox) {
    const PspVideoFacts facts = ReadPspVideoFacts(MovieBox(u"Holiday 2009 \u20AC \U0001F600"));
    EXPECT_EQ(facts.Title, "Holiday 2009 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(facts.LengthSeconds, 65);
    EXPECT_EQ(facts.Width, 480);
    EXPECT_EQ(facts.Height, 272);
    EXPECT_EQ(PspVideoFactsText(facts),
              "Holiday 2009 \xE2\x82\xAC \xF0\x9F\x98\x80\nLength: 00:01:05\nPicture: 480 x 272");
}

TEST(PspVideoFacts, WhatIsMissingOrCutOffStaysUnknown) {
    const std::string whole = MovieBox(u"Holiday");
    // Every cut ends inside some box; whatever is read must be what the whole file says.
    const PspVideoFacts all = ReadPspVideoFacts(whole);
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const PspVideoFacts cut = ReadPspVideoFacts(std::string_view(whole).substr(0, size));
        EXPECT_TRUE(cut.Title.empty() || cut.Title == all.Title) << size;
        EXPECT_TRUE(cut.LengthSeconds == -1 || cut.LengthSeconds == 65) << size;
        EXPECT_TRUE(cut.Width == 0 || cut.Width == 480) << size;
    }
    EXPECT_EQ(ReadPspVideoFacts(""), PspVideoFacts{});
    EXPECT_EQ(ReadPspVideoFacts(std::string(40, '\xFF')), PspVideoFacts{});
    EXPECT_EQ(PspVideoFactsText({}), "");
    EXPECT_EQ(PspVideoFactsText({"", 3725, 0, 0}), "Length: 01:02:05");
    EXPECT_EQ(PspVideoFactsText({"Clip", -1, 320, 240}), "Clip\nPicture: 320 x 240");
}

} // namespace
} // namespace pocketreel
