#pragma once

#include "EncodingSettings.h"

#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// The folders where a PSP keeps its videos, below the root of its drive: MPEG-4 videos
// (M4V<n>.MP4) in one, AVC videos (MAQ<n>.MP4) in the other. The PSP shows a video only in
// the folder of its kind.
inline constexpr std::string_view kPspVideoSubfolder = "MP_ROOT/100MNV01";
inline constexpr std::string_view kPspAvcVideoSubfolder = "MP_ROOT/100ANV01";

// True for the floppy roots "A:\" and "B:\" (any case, either separator), which never hold
// a PSP.
bool IsFloppyRoot(std::string_view root);

// The PSP video folder of that kind on a drive root (which ends with the separator),
// without a trailing separator.
std::string PspVideoFolder(std::string_view root, PspVideoKind kind = PspVideoKind::Mpeg4);

// The PSP video folders of the removable roots, in their order, floppies left out: each
// root's MPEG-4 folder, then its AVC folder.
std::vector<std::string> PspVideoFolders(const std::vector<std::string>& removableRoots);

// The drive root of a PSP video folder of either kind (the root keeps its separator); the
// folder itself when it is no such folder.
std::string PspDriveRootOf(std::string_view pspVideoFolder);

// The kind of video a file name stands for on a PSP: "MAQ..." (any case) is AVC, every
// other name MPEG-4.
PspVideoKind VideoKindOfName(std::string_view name);

} // namespace pocketreel
