#include "app/FactoryConfig.h"

#include "EncodingSettings.h"
#include "FileText.h"
#include "SettingsFile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <filesystem>
#include <string>

using pocketreel::test::TempDir;

class FactoryConfigTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingConfigIniBecomesTheFactoryOne() {
        TempDir folder;
        const std::string ini = folder.File("Config.ini");
        PlaceFactoryConfig(ini);

        pocketreel::EncodingSettings loaded;
        QVERIFY(pocketreel::LoadSettings(loaded, ini).empty());
        QCOMPARE(loaded.ProfileIndex, 2);
        QCOMPARE(loaded.ResolutionIndex, 0);
        QCOMPARE(loaded.FrameRateIndex, 1);
        QCOMPARE(loaded.ChannelsIndex, 1);
        QCOMPARE(loaded.VideoKbps, 450);
        QCOMPARE(loaded.AudioKbps, 48);
        QCOMPARE(loaded.Volume, 100);
        QCOMPARE(loaded.NextFileNumber, 30000);
        QCOMPARE(loaded.FileNumberBase, 30000);
        // The program saves into it later, so it must be writable.
        pocketreel::SaveSettings(loaded, ini);
    }

    void aUsersOwnConfigIniIsKeptAsItIs() {
        TempDir folder;
        const std::string ini = folder.File("Config.ini");
        const std::string own = "[Settings]\nVolume=7\n";
        pocketreel::test::WriteFile(ini, own);
        PlaceFactoryConfig(ini);
        QCOMPARE(pocketreel::ReadWholeFile(ini).value_or(""), own);
    }

    void aFolderThatCannotBeWrittenIsLeftAlone() {
        TempDir folder;
        const std::string missingFolder = folder.File("gone");
        PlaceFactoryConfig(missingFolder + "/Config.ini");
        QVERIFY(!std::filesystem::exists(missingFolder));
    }
};

QTEST_GUILESS_MAIN(FactoryConfigTest)

#include "FactoryConfigTest.moc"
