/*
 * Checks how PlaceFactoryConfig(ini, factory) creates the user's Config.ini. It copies the factory
 * file beside the program when ini is missing, and falls back to the compiled-in resource when
 * that file is missing or is not a regular file. An existing ini is left untouched, and a place
 * that cannot be written is left as it was. Each case works in its own TempDir, and no widgets are
 * needed.
 */
#include "app/FactoryConfig.h"

#include "EncodingSettings.h"
#include "FileText.h"
#include "SettingsFile.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <string>
#include <sys/stat.h>

using pocketreel::test::TempDir;

class FactoryConfigTest : public QObject {
    Q_OBJECT

private slots:
    void aMissingConfigIniBecomesTheFactoryOne() {
        TempDir folder;
        const std::string ini = folder.File("Config.ini");
        // The factory path does not exist, so the values below must come from the compiled-in
        // copy; an empty result from LoadSettings is taken as a load without problems.
        PlaceFactoryConfig(ini, folder.File("no factory file here"));

        pocketreel::EncodingSettings loaded;
        QVERIFY(pocketreel::LoadSettings(loaded, ini).empty());
        // These are the compiled-in file's values.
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
        pocketreel::test::WriteFile(folder.File("factory.ini"), "[Settings]\nVolume=100\n");
        // The factory file holds a different Volume, so a copy over the user's file would show up
        // as a changed text.
        PlaceFactoryConfig(ini, folder.File("factory.ini"));
        QCOMPARE(pocketreel::ReadWholeFile(ini).value_or(""), own);
    }

    void theFactoryFileBesideTheProgramIsCopiedIntoAFolderOfItsOwn() {
        TempDir folder;
        const std::string factory = "[Settings]\nVolume=150\n";
        pocketreel::test::WriteFile(folder.File("factory.ini"), factory);
        // Neither config nor config/PocketReel exists yet, so PlaceFactoryConfig has to create
        // both before writing.
        const std::string ini = folder.File("config/PocketReel/Config.ini");
        PlaceFactoryConfig(ini, folder.File("factory.ini"));
        // The copy must match the factory file byte for byte.
        QCOMPARE(pocketreel::ReadWholeFile(ini).value_or(""), factory);
    }

    // A factory file that is no settings file (the program's folder is not always the
    // program's own) is never read: the compiled-in copy takes its place, at once.
    void aFactoryFileThatIsNoFileIsNeverRead_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void aFactoryFileThatIsNoFileIsNeverRead() {
        QFETCH(QString, kind);
        TempDir folder;
        const std::string factory = folder.File("program/Config.ini");
        // Only the program folder is created; the factory path itself becomes the odd entry.
        std::filesystem::create_directories(folder.File("program"));
        // mkfifo returns 0 on success; opening that pipe for reading with no writer would block,
        // so any read of it would hang the test.
        if (kind == QStringLiteral("pipe"))
            QCOMPARE(::mkfifo(factory.c_str(), 0600), 0);
        else if (kind == QStringLiteral("zero"))
            std::filesystem::create_symlink("/dev/zero", factory);
        else
            std::filesystem::create_directory(factory);
        const std::string ini = folder.File("config/PocketReel/Config.ini");
        PlaceFactoryConfig(ini, factory);

        // The ':' path names a Qt resource built into the binary, whose text is the expected
        // result.
        QFile compiledIn(QStringLiteral(":/factory/Config.ini"));
        QVERIFY(compiledIn.open(QIODevice::ReadOnly));
        QCOMPARE(pocketreel::ReadWholeFile(ini).value_or(""), compiledIn.readAll().toStdString());
    }

    void aPlaceThatCannotBeWrittenIsLeftAlone() {
        TempDir folder;
        // A file stands where the folder would have to be.
        pocketreel::test::WriteFile(folder.File("blocked"), "not a folder");
        // A regular file named "blocked" stands where the parent folder must go, so no folder can
        // be made; the factory file is missing too.
        PlaceFactoryConfig(folder.File("blocked/Config.ini"), folder.File("missing.ini"));
        // The blocking file must survive with its text unchanged.
        QCOMPARE(pocketreel::ReadWholeFile(folder.File("blocked")).value_or(""),
                 std::string("not a folder"));
    }
};

QTEST_GUILESS_MAIN(FactoryConfigTest)

#include "FactoryConfigTest.moc"
