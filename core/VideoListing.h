#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// One entry of a folder as the file system reports it.
struct FolderEntry {
    std::string Name;
    bool IsRegularFile = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedSeconds = 0; // since the Unix epoch

    bool operator==(const FolderEntry&) const = default;
};

// A name the transfer lists show: visible (no leading ".") and ending with ".MP4" in any case.
bool IsListedVideoName(std::string_view name);

// A video the transfer lists show: a regular file with a listed name.
bool IsListedVideo(const FolderEntry& entry);

// The listed videos of a folder in natural name order (M4V2.MP4 before M4V10.MP4), so that
// rows stay put between refills whatever order the file system hands its entries out in.
std::vector<FolderEntry> ListedVideos(std::vector<FolderEntry> entries);

// File date stamps on the devices the lists serve keep even seconds only; times are shown
// at that resolution.
std::int64_t ToTwoSecondResolution(std::int64_t seconds);

// The check marks after a refill: a row is ticked when a ticked row of the same file name
// was there before. Ticks follow the file, never another file that shares its time.
std::vector<bool> CarriedCheckMarks(const std::vector<std::string>& checkedNames,
                                    const std::vector<std::string>& newNames);

// The row selected after a refill: the same position when it still exists, else none (-1).
int SelectionAfterRefill(int selectedRow, int rowCount);

} // namespace pocketreel
