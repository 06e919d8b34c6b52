#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// The folder where a PSP keeps its videos, below the root of its drive.
inline constexpr std::string_view kPspVideoSubfolder = "MP_ROOT/100MNV01";

// True for the floppy roots "A:\" and "B:\" (any case, either separator), which never hold
// a PSP.
bool IsFloppyRoot(std::string_view root);

// The PSP video folder of a drive root (which ends with the separator), without a
// trailing separator.
std::string PspVideoFolder(std::string_view root);

// The PSP video folders of the removable roots, in their order, floppies left out.
std::vector<std::string> PspVideoFolders(const std::vector<std::string>& removableRoots);

} // namespace pocketreel
