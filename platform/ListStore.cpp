/*
 * Loads the saved conversion list at start. It first removes leftovers of cut-short saves, then
 * reads the file with a size cap, parses it, and restores each row using facts gathered from the
 * disk. A file that cannot be read or parsed is renamed aside, so the start goes on with an empty
 * list. Rows that were running have their partial outputs deleted, and their output folders are
 * cleared of stale encoder temporaries.
 */
#include "platform/ListStore.h"

#include "platform/FileDescriptor.h"
#include "platform/Folders.h"
#include "platform/SettingsText.h"
#include "platform/SourceCheck.h"
#include "platform/StaleTemporaries.h"

#include "core/ListFile.h"
#include "core/Paths.h"
#include "core/RowCommand.h"

#include <cstdio>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

// A list of thousands of rows is a few hundred kilobytes.
constexpr std::size_t kLargestListFile = 64 * 1024 * 1024;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// There, a regular file last written at or after since (seconds since 1970). A row that never
// started made nothing.
bool WrittenSince(const std::string& path, std::int64_t since) {
    struct stat info {};
    // since > 0 rules out a row with no start time. Whole seconds are compared, so a file written
    // in the same second as the start counts as the row's.
    return since > 0 && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_mtim.tv_sec >= since;
}

RestoreFacts FactsOf(const ListRow& row) {
    RestoreFacts facts;
    facts.SourceProblem = WhyNotConvertible(row.Source);
    // Only a running row is checked for what it made; other rows keep these facts at their
    // defaults.
    if (row.Status == RowStatus::Running) {
        facts.VideoMadeByRow = WrittenSince(row.Output, row.StartedAt);
        facts.ThumbnailMadeByRow = WrittenSince(ThumbnailPath(row.Output), row.StartedAt);
    }
    return facts;
}

// ReplaceFileAtomically writes "<name>.XXXXXX" beside the file before it renames it.
void RemoveUnfinishedWrites(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = FileNameTail(path) + ".";
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string name = entry->d_name;
        // Matches "<name>." followed by exactly six characters with no further dot. A set-aside
        // "ConversionList.txt.damaged" has seven, so it is never removed.
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
            name.find('.', prefix.size()) == std::string::npos)
            ::unlinkat(::dirfd(entries), name.c_str(), 0);
    }
    ::closedir(entries);
}

LoadedList SetAside(const std::string& path, std::string problem) {
    LoadedList list;
    list.Problem = std::move(problem);
    const std::string aside = SetAsideName(path);
    // When the rename fails, SetAsidePath stays empty and the file stays in place, but the empty
    // list with its problem is still returned.
    if (::rename(path.c_str(), aside.c_str()) == 0)
        list.SetAsidePath = aside;
    return list;
}

} // namespace

std::string SetAsideName(const std::string& path) {
    std::string name = path + ".damaged";
    // EntryExists uses lstat, so any entry, even a dangling link, moves on to the next number.
    for (int number = 2; EntryExists(name); ++number)
        name = path + ".damaged-" + std::to_string(number);
    return name;
}

LoadedList LoadConversionList(const std::string& path) {
    // This runs before the read and deletes other writers' temporary files too, which is why the
    // list's lock must be held.
    RemoveUnfinishedWrites(path);
    const SettingsText file = ReadSettingsText(path, kLargestListFile);
    if (file.kind == SettingsText::Missing)
        return {};
    if (file.kind == SettingsText::Refused)
        return SetAside(path, "it " + file.refusal);
    ListFileReading reading = ReadListFile(file.text);
    if (reading.Problem)
        return SetAside(path, *reading.Problem);

    LoadedList list;
    std::set<std::string> interruptedFolders;
    for (ListRow& saved : reading.Rows) {
        const bool wasRunning = saved.Status == RowStatus::Running;
        const RestoreFacts facts = FactsOf(saved);
        RestoredRow restored = RestoreRow(std::move(saved), facts);
        for (const std::string& partial : restored.PartialOutputs)
            ::unlink(partial.c_str());
        if (wasRunning)
            interruptedFolders.insert(FolderOf(restored.Row.Output));
        list.Rows.push_back(std::move(restored.Row));
    }
    // An encoder of a row that was running may have left its temporary file.
    for (const std::string& folder : interruptedFolders)
        RemoveStaleTemporaries(folder);
    return list;
}

} // namespace pocketreel
