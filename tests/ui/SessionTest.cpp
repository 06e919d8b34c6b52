// The program as a whole seen from outside: what is left running when it, or one of its
// encoders, is killed mid-encode, and what a second start does.

#include "StartedProgram.h"
#include "TestSupport.h"

#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using pocketreel::test::BinPath;
using pocketreel::test::NamesIn;
using pocketreel::test::ProcessesNaming;
using pocketreel::test::ReadAll;
using pocketreel::test::TempDir;
using pocketreel::test::WaitUntil;
using pocketreel::test::WriteFile;

namespace {

using Clock = std::chrono::steady_clock;

using Started = pocketreel::test::StartedProgram;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processes of ours and of ffmpeg at work on a folder's files, whoever their parent.
std::size_t Working(const std::string& folder) {
    return ProcessesNaming(folder).size();
}

bool HoldsTemporaries(const std::string& folder) {
    const std::set<std::string> names = NamesIn(folder);
    return std::any_of(names.begin(), names.end(),
                       [](const std::string& name) { return name.ends_with(".part"); });
}

std::string LongClip(const TempDir& dir) {
    const std::string clip = dir.File("long.avi");
    pocketreel::test::MakeClip(clip, {.seconds = 60, .width = 640, .height = 360});
    return clip;
}

// The encode step of a row, as the program writes it.
std::vector<std::string> EncodeStep(const std::string& source, const std::string& output) {
    return {BinPath("msavcoder.exe"),
            "-i",
            source,
            "-vcodec",
            "xvid",
            "-vsync",
            "-async",
            "-aspect",
            "16:9",
            "-ss",
            "00:00:00",
            "-t",
            "00:01:00",
            "-s",
            "320x240",
            "-r",
            "14.985",
            "-ac",
            "1",
            "-b",
            "150k",
            "-ab",
            "16k",
            "-vol",
            "100",
            "-title",
            "long",
            "-ar",
            "24000",
            "-acodec",
            "aac",
            "-f",
            "psp",
            "-y",
            output};
}

} // namespace

class SessionTest : public QObject {
    Q_OBJECT

private slots:
    // SIGTERM (a logout), SIGINT and SIGHUP end the program as its close does; SIGKILL gives
    // it no say, and its encoders end all the same. Nothing of ours runs on, and no
    // temporary file stays.
    void endingTheProgramMidEncodeLeavesNothingRunning_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGKILL") << SIGKILL;
    }
    void endingTheProgramMidEncodeLeavesNothingRunning() {
        QFETCH(int, signal);
        TempDir work;
        const std::string clip = LongClip(work);
        const std::string out = work.File("out/");
        WriteFile(work.File("Config.ini"),
                  "[Settings]\nProfiles=0\nVideoQuality=150\nAudioQuality=16\nVolume=100\n");
        const std::string programFolder =
            std::filesystem::path(BinPath("msavcoder.exe")).parent_path().string();
        Started program({std::string(POCKETREEL_TESTS_BIN_DIR) + "/converting_program",
                         programFolder, work.Path(), clip, clip},
                        {"QT_QPA_PLATFORM=offscreen"});
        // Two rows at once: each a front-end and its ffmpeg.
        QVERIFY(WaitUntil([&] { return Working(out) >= 4 || program.Ended(); }));
        QVERIFY(!program.Ended());

        const Clock::time_point killed = Clock::now();
        QCOMPARE(::kill(program.Pid(), signal), 0);
        QVERIFY(WaitUntil([&] { return Working(out) == 0; }));
        const double gone = SecondsSince(killed);
        QVERIFY(WaitUntil([&] { return program.Ended(); }));
        qInfo("no process of ours left %.2f s after the signal", gone);
        QVERIFY(WaitUntil([&] { return !HoldsTemporaries(out); }));
        QCOMPARE(NamesIn(out), std::set<std::string>{});
        if (signal != SIGKILL) {
            QCOMPARE(program.ExitCode(), 0);
            // The close saved the settings: only it writes the output folder.
            QVERIFY(ReadAll(work.File("Config.ini")).find("Output=" + out) != std::string::npos);
        }
    }

    // A killed front-end takes its ffmpeg with it; the temporary file it could not remove
    // goes when the next front-end writes into that folder.
    void aKilledFrontEndLeavesNoFfmpegAndItsTemporaryGoesLater() {
        TempDir work;
        const std::string clip = LongClip(work);
        const std::string out = work.File("out/");
        std::filesystem::create_directory(out);
        Started frontEnd(EncodeStep(clip, out + "M4V1.MP4"), {});
        // The front-end and its ffmpeg, which writes the temporary file.
        QVERIFY(WaitUntil([&] { return Working(out) >= 2 && HoldsTemporaries(out); }));
        QCOMPARE(::kill(frontEnd.Pid(), SIGKILL), 0);
        QVERIFY(WaitUntil([&] { return frontEnd.Ended(); }));
        QVERIFY(WaitUntil([&] { return Working(out) == 0; }));
        QVERIFY(HoldsTemporaries(out));

        const std::string shortClip = work.File("short.avi");
        QVERIFY(pocketreel::test::MakeClip(shortClip, {.seconds = 1}));
        std::vector<std::string> next = EncodeStep(shortClip, out + "M4V2.MP4");
        next[12] = "00:00:01";
        QCOMPARE(pocketreel::test::RunProgram(next).exitCode, 0);
        QCOMPARE(NamesIn(out), std::set<std::string>{"M4V2.MP4"});
    }

    // A second start hands its files to the running program, which adds them as "Add" does,
    // and ends; a file named like one of Qt's options is a file all the same. A socket left
    // by a crash does not keep the first start from listening, and neither does a session
    // folder whose path is longer than a socket's path may be. The start removes the
    // pre-pass file that a killed run left.
    void aSecondStartHandsItsFilesToTheRunningProgram_data() {
        QTest::addColumn<QString>("runtimeFolder");
        QTest::newRow("short path") << QStringLiteral("run");
        QTest::newRow("path longer than a socket's")
            << QStringLiteral("run/") + QString(110, QLatin1Char('r'));
    }
    void aSecondStartHandsItsFilesToTheRunningProgram() {
        QFETCH(QString, runtimeFolder);
        TempDir work;
        for (const char* folder : {"program", "home", "files"})
            std::filesystem::create_directory(work.File(folder));
        const std::string runtime = work.File(runtimeFolder.toStdString());
        std::filesystem::create_directories(runtime + "/PocketReel");
        for (const std::string& folder : {work.File("run"), runtime, runtime + "/PocketReel"})
            ::chmod(folder.c_str(), 0700);
        WriteFile(runtime + "/PocketReel/instance.socket", "left by a crash");
        for (const char* file : {"pocketreel", "msavcoder.exe", "msavcoder2.exe"})
            std::filesystem::copy_file(BinPath(file), work.File(std::string("program/") + file));
        // A portable copy, so its Config.ini is beside it where the test can read it, and its
        // temporary files too.
        WriteFile(work.File("program/portable"), "");
        const std::string leftByAKill = work.File(
            "program/temp-" + std::to_string(pocketreel::test::EndedProcessId()) + ".avi");
        WriteFile(leftByAKill, "half a pre-pass");
        QVERIFY(pocketreel::test::MakeClip(work.File("files/-style=x.avi"), {.seconds = 1}));
        QVERIFY(pocketreel::test::MakeClip(work.File("files/clip.avi"), {.seconds = 1}));
        const std::vector<std::string> environment = {
            "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + runtime, "HOME=" + work.File("home")};
        const std::string program = work.File("program/pocketreel");
        const std::string config = work.File("program/Config.ini");

        Started first({program}, environment);
        QVERIFY(WaitUntil([&] {
            return ReadAll(config).find("PspNumber=30000") != std::string::npos || first.Ended();
        }));
        QVERIFY(WaitUntil([&] { return !std::filesystem::exists(leftByAKill) || first.Ended(); }));
        QVERIFY(!first.Ended());
        const Clock::time_point started = Clock::now();
        Started second({program, "-style=x.avi", "clip.avi"}, environment, work.File("files"));
        QVERIFY(WaitUntil([&] { return second.Ended(); }));
        qInfo("the second start ended %.2f s after it began", SecondsSince(started));
        QCOMPARE(second.ExitCode(), 0);
        // Each added file took a running number, saved at once.
        QVERIFY(WaitUntil(
            [&] { return ReadAll(config).find("PspNumber=30002") != std::string::npos; }));
        QVERIFY(!first.Ended());
        QCOMPARE(::kill(first.Pid(), SIGTERM), 0);
        QVERIFY(WaitUntil([&] { return first.Ended(); }));
        QCOMPARE(first.ExitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(SessionTest)

#include "SessionTest.moc"
