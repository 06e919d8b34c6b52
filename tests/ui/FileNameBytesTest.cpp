#include "support/UiTestSupport.h"

#include "app/FileNameBytes.h"

#include <QFile>

#include <filesystem>
#include <string>

using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

class FileNameBytesTest : public QObject {
    Q_OBJECT

private slots:
    // A file dialog hands back names as Qt reads them, U+FFFD where a name is not UTF-8; each
    // is matched back to the file's own bytes, folders included, unless that is ambiguous.
    void aPathReadAsUtf8IsTheFileItNamed() {
        TempDir folder;
        const std::string plain = folder.File("Holiday 2009.avi");
        const std::string latin = folder.File("M\xfcller.avi");
        const std::string latinFolder = folder.File("Fr\xe9"
                                                    "d\xe9ric");
        const std::string deep = latinFolder + "/Gr\xfc\xdf"
                                               "e.mov";
        std::filesystem::create_directory(latinFolder);
        for (const std::string& file : {plain, latin, deep})
            WriteFile(file, "a video");
        // Two names that Qt reads alike: neither is taken for the other.
        WriteFile(folder.File("twin\xfc.avi"), "one");
        WriteFile(folder.File("twin\xfd.avi"), "other");

        const auto asQtReadsIt = [](const std::string& bytes) {
            return QFile::decodeName(QByteArray::fromStdString(bytes));
        };
        QCOMPARE(FileNameBytes(asQtReadsIt(plain)), plain);
        QCOMPARE(FileNameBytes(asQtReadsIt(latin)), latin);
        QCOMPARE(FileNameBytes(asQtReadsIt(deep)), deep);
        const QString twin = asQtReadsIt(folder.File("twin\xfc.avi"));
        QCOMPARE(FileNameBytes(twin), QFile::encodeName(twin).toStdString());
        const QString missing = asQtReadsIt(folder.File("gone\xfc.avi"));
        QCOMPARE(FileNameBytes(missing), QFile::encodeName(missing).toStdString());
    }
};

POCKETREEL_UI_TEST_MAIN(FileNameBytesTest)

#include "FileNameBytesTest.moc"
