/*
 * Checks IniDocument, which reads profile-style text into sections and keys and writes single keys
 * back while leaving every other line as it stands. Lookups ignore case. A write that would carry
 * a line break throws IniTextError and leaves the text alone.
 */
#include "IniDocument.h"

#include "Errors.h"

#include <gtest/gtest.h>

using pocketreel::IniDocument;

TEST(IniDocument, LooksUpSectionsAndKeysWithoutRegardToCase) {
    // Blanks around keys and values are trimmed, so VIDEOQUALITY = 450 with its trailing blank
    // reads as 450.
    const IniDocument ini("[settings]\r\nVIDEOQUALITY = 450 \r\n[Other]\r\nVideoQuality=1\r\n");
    EXPECT_EQ(ini.Read("Settings", "VideoQuality"), "450");
    EXPECT_EQ(ini.Read("OTHER", "videoquality"), "1");
    EXPECT_FALSE(ini.Read("Settings", "Volume"));
    EXPECT_FALSE(ini.Read("Missing", "VideoQuality"));
}

TEST(IniDocument, WriteChangesOnlyItsKeyAndKeepsEverythingElse) {
    IniDocument ini(
        "; comment\n[Window]\nLeft=3\n\n[Settings]\nVolume=50\nFoo=bar\n\n[Tail]\nX=1\n");
    ini.Write("Settings", "Volume", "100");
    ini.Write("Settings", "PspNumber", "7");
    ini.Write("New", "Key", "v");
    // The changed value stays in place, and a new key follows the last key of its section, before
    // the blank line. A new section goes at the end. All of these use the line-feed endings the
    // text already has.
    EXPECT_EQ(ini.Text(), "; comment\n[Window]\nLeft=3\n\n[Settings]\nVolume=100\nFoo=bar\n"
                          "PspNumber=7\n\n[Tail]\nX=1\n\n[New]\nKey=v\n");
}

TEST(IniDocument, NewFileUsesPrivateProfileLayout) {
    IniDocument ini;
    ini.Write("Settings", "Profiles", "2");
    ini.Write("Settings", "Resolution", "0");
    // A document begun empty writes carriage-return and line-feed endings.
    EXPECT_EQ(ini.Text(), "[Settings]\r\nProfiles=2\r\nResolution=0\r\n");
}

TEST(IniDocument, ValueMayHoldEqualsSignsAndQuotesAreStripped) {
    const IniDocument ini("[S]\nOutput=/home/a=b/\nQuoted=\"/my videos/\"\n");
    // Only the first '=' splits key from value, and one pair of surrounding double quotes is
    // removed.
    EXPECT_EQ(ini.Read("S", "Output"), "/home/a=b/");
    EXPECT_EQ(ini.Read("S", "Quoted"), "/my videos/");
}

TEST(IniDocument, OnlyTextWithoutLineBreaksCanBeStored) {
    EXPECT_TRUE(pocketreel::CanStoreInIni(""));
    EXPECT_TRUE(pocketreel::CanStoreInIni("/home/ann/my videos=[1]/\t\"x\"/"));
    for (const char* text : {"/a\nb/", "/a\rb/", "\r\n", "/a/\n", "\n/a/"})
        EXPECT_FALSE(pocketreel::CanStoreInIni(text)) << text;
}

// A line break would end the line early: the rest of the value would stay behind as a line
// of its own, and the key would read back cut short.
TEST(IniDocument, WriteRefusesALineBreakAndChangesNothing) {
    const std::string original = "[Settings]\r\nOutput=/data/\r\n";
    for (const char* broken : {"/data/new\nline/", "/data/new\rline/", "/data/\r\n"}) {
        IniDocument ini(original);
        EXPECT_THROW(ini.Write("Settings", "Output", broken), pocketreel::IniTextError);
        EXPECT_THROW(ini.Write("Settings", broken, "1"), pocketreel::IniTextError);
        EXPECT_THROW(ini.Write(broken, "Output", "1"), pocketreel::IniTextError);
        EXPECT_EQ(ini.Text(), original);
        EXPECT_EQ(ini.Read("Settings", "Output"), "/data/");
    }
}

TEST(IniDocument, AStrayLineReadsAsNoKeyAndStaysInPlace) {
    IniDocument ini("[Settings]\r\nVolume=100\r\nOutput=/home/ann/new\r\nline/\r\n"
                    "PspNumber=7\r\n");
    // The line "line/" has no '=', so it is no key, and a write to Output keeps that line where it
    // was.
    EXPECT_EQ(ini.Read("Settings", "Output"), "/home/ann/new");
    EXPECT_EQ(ini.Read("Settings", "PspNumber"), "7");
    EXPECT_FALSE(ini.Read("Settings", "line/"));
    ini.Write("Settings", "Output", "/home/ann/");
    EXPECT_EQ(ini.Text(), "[Settings]\r\nVolume=100\r\nOutput=/home/ann/\r\nline/\r\n"
                          "PspNumber=7\r\n");
}
