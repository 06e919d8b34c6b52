// Files that nobody made to be videos, given as videos: a named pipe, a device, playlists that
// name themselves or a named pipe, a numbered picture sequence, sound alone, a folder. The
// length reader of "Add" and both encoder front-ends refuse each in words, at once, and go on
// reading the next file; none of them follows a playlist. A read held for ever in a system
// call never holds a reader thread.

#include "app/LengthReader.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using pocketreel::MediaLength;
using pocketreel::test::BinPath;
using pocketreel::test::MakeClip;
using pocketreel::test::RunProgram;
using pocketreel::test::TempDir;
using pocketreel::test::WaitUntil;
using pocketreel::test::WriteFile;

namespace {

// The descriptors this process holds now.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Reads files through a reader and keeps what each answer said, by ticket.
class Answers {
public:
    explicit Answers(LengthReader& reader) : m_reader(reader) {
        QObject::connect(&reader, &LengthReader::lengthRead, &reader,
                         [this](std::uint64_t ticket, const MediaLength& length) {
                             m_answers[ticket] = length;
                         });
    }

    std::uint64_t Ask(const std::string& path) {
        m_reader.read(++m_lastTicket, path);
        return m_lastTicket;
    }
    // The answer for a ticket, once it came (the owner's events are run meanwhile).
    std::optional<MediaLength> Await(std::uint64_t ticket) {
        WaitUntil([&] {
            QCoreApplication::processEvents();
            return m_answers.contains(ticket);
        });
        const auto found = m_answers.find(ticket);
        return found == m_answers.end() ? std::nullopt : std::optional(found->second);
    }
    MediaLength Read(const std::string& path) { return Await(Ask(path)).value_or(MediaLength{}); }

private:
    LengthReader& m_reader;
    std::map<std::uint64_t, MediaLength> m_answers;
    std::uint64_t m_lastTicket = 0;
};

struct Hostile {
    std::string path;
    std::string readerFailure;  // what the length reader answers
    std::string frontEndReason; // what both front-ends say after "<program>: "
};

} // namespace

class HostileFilesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> folder;
    std::string clip;
    std::map<QString, Hostile> hostile;

    // Runs the encode step of msavcoder.exe and the pre-pass of msavcoder2.exe on source;
    // what each wrote.
    std::vector<std::string> Convert(const std::string& source) {
        const std::string out = folder->File("out/");
        std::filesystem::create_directories(out);
        const std::vector<std::string> encode = {BinPath("msavcoder.exe"),
                                                 "-i",
                                                 source,
                                                 "-vcodec",
                                                 "xvid",
                                                 "-t",
                                                 "00:00:01",
                                                 "-s",
                                                 "320x240",
                                                 "-f",
                                                 "psp",
                                                 "-y",
                                                 out + "M4V00001.MP4"};
        const std::vector<std::string> prePass = {
            BinPath("msavcoder2.exe"), source, "-ovc", "lavc", "-oac", "mp3lame", "-o",
            out + "temp.avi"};
        std::vector<std::string> said;
        for (const auto* step : {&encode, &prePass}) {
            const auto result = RunProgram(*step);
            said.push_back(result.exitCode == 1 ? result.output
                                                : "exit status " + std::to_string(result.exitCode) +
                                                      ": " + result.output);
        }
        return said;
    }

private slots:
    void initTestCase() {
        folder = std::make_unique<TempDir>();
        clip = folder->File("clip.avi");
        QVERIFY(MakeClip(clip, {.seconds = 2, .width = 64, .height = 48}));
        const auto file = [this](const char* name) { return folder->File(name); };
        QCOMPARE(::mkfifo(file("pipe.avi").c_str(), 0600), 0);
        QCOMPARE(::mkfifo(file("stuck.avi").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", file("zero.avi"));
        std::filesystem::create_directory(file("folder.avi"));
        WriteFile(file("loop.avi"), "ffconcat version 1.0\nfile loop.avi\n");
        WriteFile(file("to-pipe.avi"), "ffconcat version 1.0\nfile stuck.avi\nfile clip.avi\n");
        WriteFile(file("live.avi"),
                  "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nstuck.avi\n#EXT-X-ENDLIST\n");
        WriteFile(file("frame%d.jpg"), "not a picture at all");
        QVERIFY(
            RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=2", "-c:a", "libmp3lame", file("song.avi")})
                .exitCode == 0);
        const auto special = [&](const char* name, const char* kind) {
            const std::string path = file(name);
            return Hostile{path, path + " is " + kind + ", not a video file",
                           path + " is " + kind + ", not a video file"};
        };
        const auto refused = [&](const char* name, const std::string& why) {
            return Hostile{file(name), "it " + why, file(name) + " " + why};
        };
        hostile = {
            {QStringLiteral("named pipe"), special("pipe.avi", "a named pipe")},
            {QStringLiteral("link to a device"), special("zero.avi", "a device")},
            {QStringLiteral("folder named like a video"), special("folder.avi", "a folder")},
            {QStringLiteral("playlist naming itself"),
             refused("loop.avi", "is a playlist, not a video file")},
            {QStringLiteral("playlist naming a named pipe"),
             refused("to-pipe.avi", "is a playlist, not a video file")},
            {QStringLiteral("live stream list naming a named pipe"),
             refused("live.avi", "is a playlist, not a video file")},
            {QStringLiteral("numbered picture sequence"),
             refused("frame%d.jpg", "is a playlist, not a video file")},
            {QStringLiteral("sound alone"), refused("song.avi", "has no picture")},
        };
    }

    void eachIsRefusedInWordsAndTheNextFileStillGetsItsLength_data() {
        QTest::addColumn<QString>("name");
        for (const auto& [name, file] : hostile)
            QTest::newRow(name.toUtf8().constData()) << name;
    }
    void eachIsRefusedInWordsAndTheNextFileStillGetsItsLength() {
        QFETCH(QString, name);
        const Hostile& file = hostile.at(name);
        LengthReader reader;
        Answers answers(reader);

        const MediaLength refusal = answers.Read(file.path);
        QCOMPARE(refusal.failure, file.readerFailure);
        QVERIFY(refusal.notAVideo);
        QVERIFY(!refusal.units);
        const MediaLength next = answers.Read(clip);
        QCOMPARE(next.failure, std::string());
        QCOMPARE(next.units.value_or(0) / 10'000'000, 2);

        const std::vector<std::string> said = Convert(file.path);
        QCOMPARE(said[0], "msavcoder.exe: " + file.frontEndReason + "\n");
        QCOMPARE(said[1], "msavcoder2.exe: " + file.frontEndReason + "\n");
        QVERIFY(OpenDescriptors() < 200);
        QVERIFY(pocketreel::test::NamesIn(folder->File("out")).empty());
    }

    // Reads that never end (stood in for by opening a named pipe nobody writes, as a file
    // system that no longer answers would hold them) are left behind: the files after them are
    // read, and the end of the reader does not wait for them. While too many are left behind,
    // further files are refused in words until they end.
    void aReadThatNeverEndsHoldsNoReaderThread() {
        const std::string stuck = folder->File("stuck.avi");
        // Shared with the reads, which may outlive this test.
        const auto held = std::make_shared<std::atomic<int>>(0);
        const LengthReader::ReadFunction read =
            [stuck, held](const std::string& path, const std::function<bool()>& cancelled) {
                if (path != stuck)
                    return pocketreel::ReadMediaLength(path, cancelled);
                ++*held;
                const int fd = ::open(stuck.c_str(), O_RDONLY | O_CLOEXEC);
                ::close(fd);
                return MediaLength{"read at last", false, std::nullopt};
            };
        // Lets every read that waits in the opening go on.
        const auto release = [&stuck] {
            int writer = -1;
            const bool opened = WaitUntil([&] {
                writer = ::open(stuck.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return writer >= 0;
            });
            ::close(writer);
            return opened;
        };
        const int threads = int(std::max(1U, std::thread::hardware_concurrency()));
        {
            LengthReader reader(read, std::chrono::milliseconds(300));
            Answers answers(reader);
            std::vector<std::uint64_t> tickets;
            for (int i = 0; i <= threads; ++i)
                tickets.push_back(answers.Ask(stuck));
            const std::uint64_t afterThem = answers.Ask(clip);
            for (const std::uint64_t ticket : tickets)
                QCOMPARE(answers.Await(ticket).value_or(MediaLength{}).failure,
                         std::string("it did not open in time"));
            QCOMPARE(
                answers.Await(afterThem).value_or(MediaLength{}).units.value_or(0) / 10'000'000, 2);

            while (int(tickets.size()) < LengthReader::kMostLeftBehind)
                tickets.push_back(answers.Ask(stuck));
            for (const std::uint64_t ticket : tickets)
                QCOMPARE(answers.Await(ticket).value_or(MediaLength{}).failure,
                         std::string("it did not open in time"));
            QCOMPARE(answers.Read(clip).failure,
                     std::string("it was not read, as the reads of earlier files never ended"));
            QCOMPARE(held->load(), LengthReader::kMostLeftBehind);

            // Once they end, files are read again.
            QVERIFY(release());
            QVERIFY(WaitUntil([&] { return answers.Read(clip).units.has_value(); }));

            // Held once more, now for the reader's end not to wait for.
            for (int i = 0; i < threads; ++i)
                answers.Ask(stuck);
            QVERIFY(
                WaitUntil([&] { return held->load() == LengthReader::kMostLeftBehind + threads; }));
        }
        QVERIFY(release());
    }
};

QTEST_GUILESS_MAIN(HostileFilesTest)

#include "HostileFilesTest.moc"
