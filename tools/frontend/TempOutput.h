#pragma once

#include <string>

namespace pocketreel::tools {

// The temporary file a front-end writes before the result takes its real name. It lies
// beside the target (same folder, so the final rename is atomic) and is named
// ".<target name>.pocketreel-<pid>.part" (EncoderTemporaryName). Creating it removes the
// temporary files that writers which no longer run left in that folder (a crash, a SIGKILL),
// whatever their target (RemoveStaleTemporaries).
class TempOutput {
public:
    explicit TempOutput(std::string target); // target: an absolute path
    ~TempOutput();                           // removes the temporary file unless committed
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    const std::string& Path() const { return m_path; }
    // The temporary file exists and is not empty.
    bool HasContent() const;
    // Renames the temporary file onto the target; false (errno set) when that fails. With
    // replace false a target that exists by then is kept and the commit fails with EEXIST,
    // however late that file appeared.
    bool Commit(bool replace);
    // Removes the temporary file.
    void Discard();

private:
    bool RenameWithoutReplacing();

    std::string m_target;
    std::string m_path;
    bool m_committed = false;
};

} // namespace pocketreel::tools
