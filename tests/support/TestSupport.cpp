/*
 * Helpers for tests that run external programs and watch processes. TempDir owns a fresh folder
 * for a test's files, and RunProgram spawns a program with its stdout and stderr captured through
 * one pipe. MakeClip and Probe build and inspect media with ffmpeg and ffprobe through RunProgram.
 * The /proc readers build on ReadAll: ProcessIds lists numeric entries, ProcessFile and StatFields
 * read per-process files, and ChildrenOf, CommandName, OpenFilesOf and ProcessesNaming interpret
 * them, treating a missing or unreadable file as a process that has gone.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// environ is passed to posix_spawnp so the child inherits the test's environment, PATH included,
// which posix_spawnp searches for the program.
extern char** environ;

namespace pocketreel::test {

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
    // mkdtemp replaces the trailing XXXXXX in place, so pattern itself becomes the created
    // folder's path; the buffer must be writable, hence data() on a non-const string.
    std::string pattern = (std::filesystem::path(parent) / "pocketreel-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Owner permissions are added first so remove_all can enter and empty folders a test made
    // read-only; errors are ignored because a destructor must not throw.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::File(const std::string& name) const {
    return m_path + "/" + name;
}

ProcessResult RunProgram(const std::vector<std::string>& argv) {
    ProcessResult result;
    // pipeFds[0] is the read end, kept by the parent; pipeFds[1] is the write end, given to the
    // child as both stdout and stderr so the two streams arrive interleaved in one string.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // stdin is /dev/null, so a child that reads input sees end of file at once instead of waiting.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // The child drops its copy of the read end, and the parent closes the write end after
    // spawning, so read below returns 0 once every process holding the write end has closed it.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // args points into the strings of argv, which outlive the call; posix_spawnp searches PATH
    // when args[0] has no slash.
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    // Output is drained before waitpid, since waiting first could block forever once the child
    // fills the pipe's buffer; after a failed spawn no one holds the write end, so this loop ends
    // at once.
    while ((n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0)
        result.output.append(buffer.data(), static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    // A failed spawn leaves exitCode at -1 with no process to reap.
    if (spawned != 0)
        return result;
    int status = 0;
    // waitpid is retried only when a signal interrupted it; a child ended by a signal leaves
    // exitCode at -1.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

std::string BinPath(const std::string& name) {
    return std::string(POCKETREEL_BIN_DIR) + "/" + name;
}

bool MakeClip(const std::string& path, const ClipOptions& options) {
    const std::string extension = std::filesystem::path(path).extension().string();
    // With the defaults, 160 and 120 give "160x120", so the video input is
    // testsrc=size=160x120:rate=25.
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::vector<std::string> argv = {
        "ffmpeg", "-nostdin", "-v",
        "error",  "-y",       "-f",
        "lavfi",  "-i",       "testsrc=size=" + size + ":rate=" + options.rate};
    if (options.audio) {
        argv.insert(argv.end(), {"-f", "lavfi"});
        // A positive audioSeconds limits the sine input with its own -t, ending the sound before
        // the picture; nullopt and 0 leave the sine unlimited here.
        if (options.audioSeconds.value_or(0) > 0)
            argv.insert(argv.end(), {"-t", std::to_string(*options.audioSeconds)});
        argv.insert(argv.end(), {"-i", "sine=frequency=440:sample_rate=44100"});
        // Only an audioSeconds of exactly 0 is equal here (nullopt compares unequal); -frames:a 0
        // then keeps an audio stream but writes no packets to it.
        if (options.audioSeconds == 0.0)
            argv.insert(argv.end(), {"-frames:a", "0"});
    }
    // This -t is an output option, so it cuts every stream at options.seconds; std::to_string
    // turns 4 into "4.000000".
    argv.insert(argv.end(), {"-t", std::to_string(options.seconds), "-pix_fmt", "yuv420p"});
    std::vector<std::string> codecs;
    if (extension == ".mpeg" || extension == ".mpg") {
        codecs = {"-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpeg"};
    } else if (extension == ".asf" || extension == ".wmv") {
        codecs = {"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"};
    } else if (extension == ".rm" || extension == ".rmvb") {
        codecs = {"-c:v", "rv20", "-c:a", "ac3", "-f", "rm"};
    } else if (extension == ".mov") {
        codecs = {"-c:v", "mpeg4", "-c:a", "aac", "-f", "mov"};
    } else if (extension == ".avi") {
        codecs = {"-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame", "-f", "avi"};
    } else {
        codecs = {"-c:v", "mpeg4", "-c:a", "aac"};
    }
    if (!options.audio) {
        // Without audio the "-c:a <codec>" pair at positions 2 and 3 is dropped; for .avi those
        // positions hold "-vtag XVID" instead, so that list is rebuilt whole.
        codecs.erase(codecs.begin() + 2, codecs.begin() + 4);
        if (extension == ".avi")
            codecs = {"-c:v", "mpeg4", "-vtag", "XVID", "-f", "avi"};
    }
    argv.insert(argv.end(), codecs.begin(), codecs.end());
    argv.push_back(path);
    const ProcessResult result = RunProgram(argv);
    // ADD_FAILURE records a non-fatal failure with ffmpeg's messages and leaves it to the caller,
    // usually through ASSERT_TRUE on the result, to stop the test.
    if (result.exitCode != 0) {
        ADD_FAILURE() << "ffmpeg could not make " << path << ":\n" << result.output;
        return false;
    }
    return true;
}

std::map<std::string, std::string> Probe(const std::string& path) {
    std::map<std::string, std::string> values;
    const ProcessResult result = RunProgram(
        {"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "flat", path});
    if (result.exitCode != 0)
        return values;
    // Lines such as: streams.stream.0.codec_type="video" / format.tags.major_brand="MSNV"
    std::map<std::string, std::map<std::string, std::string>> streams;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        // Only a value of at least two characters that starts with a quote is unquoted, by
        // dropping its first and last characters: "video" becomes video.
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.rfind("format.", 0) == 0) {
            values[key] = value;
        } else if (key.rfind("streams.stream.", 0) == 0) {
            // 15 is the length of "streams.stream.": "streams.stream.0.codec_type" leaves
            // "0.codec_type", filed under stream "0" as field "codec_type".
            const std::string rest = key.substr(15);
            const std::size_t dot = rest.find('.');
            streams[rest.substr(0, dot)][rest.substr(dot + 1)] = value;
        }
    }
    // For each type only the first matching stream, in the map's order of the index text, is
    // copied as "<type>.<field>", and "<type>.count" is set to "1" to mark that one exists.
    for (const std::string type : {"video", "audio"}) {
        for (const auto& [index, fields] : streams) {
            const auto kind = fields.find("codec_type");
            if (kind == fields.end() || kind->second != type)
                continue;
            for (const auto& [field, value] : fields)
                values[type + "." + field] = value;
            values[type + ".count"] = "1";
            break;
        }
    }
    return values;
}

void WriteFile(const std::string& path, const std::string& content) {
    // trunc replaces any earlier content; binary writes line breaks exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadAll(const std::string& path) {
    std::string content;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried; an error or end of file ends the loop,
        // keeping what was read so far.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        content.append(buffer.data(), static_cast<std::size_t>(count));
    }
    ::close(fd);
    return content;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

int EndedProcessId() {
    // The child exits at once and waitpid reaps it, so the returned id names no running process
    // when this returns, though the system may hand it out again later.
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is checked before each sleep, so one that already holds returns true without
    // waiting; the deadline is tested only after a failed check.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::vector<int> ProcessIds() {
    std::vector<int> ids;
    std::error_code error;
    std::filesystem::directory_iterator entry("/proc", error);
    // Errors opening or advancing the listing land in error instead of throwing, and stop the loop
    // with the ids gathered so far.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // Only all-digit names are process ids, and fewer than ten digits keeps std::stoi within
        // int range; entries such as "self" are skipped.
        if (!name.empty() && name.size() < 10 &&
            name.find_first_not_of("0123456789") == std::string::npos)
            ids.push_back(std::stoi(name));
    }
    return ids;
}

std::string ProcessFile(int pid, const std::string& name) {
    return ReadAll("/proc/" + std::to_string(pid) + "/" + name);
}

namespace {

// The fields of /proc/<pid>/stat after "pid (name) ": state first, then the parent. Empty
// when the process is gone.
std::string StatFields(int pid) {
    const std::string stat = ProcessFile(pid, "stat");
    // The last ")" is searched because a command name may hold spaces and parentheses: "42 (a) b)
    // S 1" gives "S 1", the +2 skipping ") ".
    const std::size_t nameEnd = stat.rfind(')');
    return nameEnd == std::string::npos || nameEnd + 2 > stat.size() ? std::string()
                                                                     : stat.substr(nameEnd + 2);
}

} // namespace

std::vector<int> ChildrenOf(int parent) {
    std::vector<int> children;
    for (const int pid : ProcessIds()) {
        std::istringstream fields(StatFields(pid));
        char state = 0;
        int parentOfPid = 0;
        // A process gone before its stat was read gives an empty string, so the extraction fails
        // and the pid is skipped.
        if (fields >> state >> parentOfPid && parentOfPid == parent)
            children.push_back(pid);
    }
    return children;
}

std::string CommandName(int pid) {
    std::string name = ProcessFile(pid, "comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

std::set<std::string> OpenFilesOf(int pid) {
    std::set<std::string> files;
    std::error_code error;
    std::filesystem::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code unreadable;
        // Each fd entry is a symbolic link to what the descriptor refers to; one closed meanwhile
        // fails to read and is left out.
        const auto target = std::filesystem::read_symlink(entry->path(), unreadable);
        if (!unreadable)
            files.insert(target.string());
    }
    return files;
}

std::vector<int> ProcessesNaming(const std::string& text) {
    std::vector<int> found;
    for (const int pid : ProcessIds()) {
        // A zombie (Z) has ended, only its parent has not looked yet.
        const std::string fields = StatFields(pid);
        if (fields.empty() || fields.front() == 'Z')
            continue;
        // cmdline holds the arguments separated by NUL bytes, so text matches inside any single
        // argument, such as a path within a test's folder.
        if (ProcessFile(pid, "cmdline").find(text) != std::string::npos)
            found.push_back(pid);
    }
    return found;
}

} // namespace pocketreel::test
