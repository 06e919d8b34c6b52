#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace pocketreel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    // A fresh folder under parent instead (a folder on another file system, say).
    explicit TempDir(const std::string& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path() + "/" + name
    std::string File(const std::string& name) const;

private:
    std::string m_path;
};

struct ProcessResult {
    int exitCode = -1;  // -1 when the program could not run or ended by a signal
    std::string output; // stdout and stderr together
};

// Runs a program (found on PATH) with its arguments, no shell, and waits for it.
ProcessResult RunProgram(const std::vector<std::string>& argv);

// The front-ends and the program as built beside each other (build/bin).
std::string BinPath(const std::string& name);

struct ClipOptions {
    double seconds = 3;
    int width = 160;
    int height = 120;
    std::string rate = "25";
    bool audio = true;
    // A sound track that ends before the picture; 0 gives a track without a single packet.
    std::optional<double> audioSeconds = std::nullopt;
};

// Writes a small generated clip with ffmpeg's lavfi sources; the container and codecs
// follow the extension (.avi .mpeg .mpg .asf .wmv .mov .rm .rmvb .mp4). Fails the test
// (ADD_FAILURE) and returns false when ffmpeg does.
bool MakeClip(const std::string& path, const ClipOptions& options = {});

// ffprobe's view of a media file: format entries as "format.<key>", streams as
// "<type>.<key>" (first video and first audio stream), e.g. "video.codec_name",
// "audio.sample_rate", "format.duration", "format.tags.major_brand".
std::map<std::string, std::string> Probe(const std::string& path);

// Writes text to a file (test fixtures).
void WriteFile(const std::string& path, const std::string& content);

// The whole content of a file; empty when it cannot be read. Never throws: a file under /proc
// whose process ends while it is read gives what was read until then.
std::string ReadAll(const std::string& path);

// The names of the entries of a folder (hidden ones included), sorted.
std::set<std::string> NamesIn(const std::string& folder);

// The id of a process that has ended and been reaped: nothing runs under it now.
int EndedProcessId();

// Looks at condition every few milliseconds until it holds (true) or 20 s have passed
// (false): for what another process does in its own time, never as a measure of speed.
bool WaitUntil(const std::function<bool()>& condition);

// A process can end, and its /proc entries vanish or fail to read (ESRCH), at any moment; each
// helper below then takes it as gone and never throws.

// The ids of the processes /proc lists at this moment.
std::vector<int> ProcessIds();

// /proc/<pid>/<name> ("stat", "comm", "cmdline"); empty when the process is gone.
std::string ProcessFile(int pid, const std::string& name);

// The processes whose parent is parent.
std::vector<int> ChildrenOf(int parent);

// The command name of a process (/proc/<pid>/comm without its line break); empty when gone.
std::string CommandName(int pid);

// What the descriptors of a process refer to ("pipe:[1234]", "/dev/null"); empty when gone.
std::set<std::string> OpenFilesOf(int pid);

// The processes that have not ended whose command line holds text (a path in a test's own
// folder names the front-ends, ffmpeg and ffprobe working on it), whoever their parent is.
std::vector<int> ProcessesNaming(const std::string& text);

} // namespace pocketreel::test
