#include "IniDocument.h"

#include <gtest/gtest.h>

using pocketreel::IniDocument;

TEST(IniDocument, LooksUpSectionsAndKeysWithoutRegardToCase) {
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
    EXPECT_EQ(ini.Text(), "; comment\n[Window]\nLeft=3\n\n[Settings]\nVolume=100\nFoo=bar\n"
                          "PspNumber=7\n\n[Tail]\nX=1\n\n[New]\nKey=v\n");
}

TEST(IniDocument, NewFileUsesPrivateProfileLayout) {
    IniDocument ini;
    ini.Write("Settings", "Profiles", "2");
    ini.Write("Settings", "Resolution", "0");
    EXPECT_EQ(ini.Text(), "[Settings]\r\nProfiles=2\r\nResolution=0\r\n");
}

TEST(IniDocument, ValueMayHoldEqualsSignsAndQuotesAreStripped) {
    const IniDocument ini("[S]\nOutput=/home/a=b/\nQuoted=\"/my videos/\"\n");
    EXPECT_EQ(ini.Read("S", "Output"), "/home/a=b/");
    EXPECT_EQ(ini.Read("S", "Quoted"), "/my videos/");
}
