#include "VideoListing.h"

#include "NaturalOrder.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace pocketreel {

namespace {

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

} // namespace

bool IsListedVideoName(std::string_view name) {
    return !name.empty() && name.front() != '.' && EndsWithNoCase(name, ".MP4");
}

bool IsListedVideo(const FolderEntry& entry) {
    return entry.IsRegularFile && IsListedVideoName(entry.Name);
}

std::vector<FolderEntry> ListedVideos(std::vector<FolderEntry> entries) {
    std::erase_if(entries, [](const FolderEntry& entry) { return !IsListedVideo(entry); });
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return NaturalLess(a.Name, b.Name);
    });
    return entries;
}

std::int64_t ToTwoSecondResolution(std::int64_t seconds) {
    return seconds - (seconds % 2 + 2) % 2;
}

std::vector<bool> CarriedCheckMarks(const std::vector<std::string>& checkedNames,
                                    const std::vector<std::string>& newNames) {
    const std::unordered_set<std::string> checked(checkedNames.begin(), checkedNames.end());
    std::vector<bool> marks;
    marks.reserve(newNames.size());
    for (const std::string& name : newNames)
        marks.push_back(checked.contains(name));
    return marks;
}

int SelectionAfterRefill(int selectedRow, int rowCount) {
    return selectedRow >= 0 && selectedRow < rowCount ? selectedRow : -1;
}

} // namespace pocketreel
