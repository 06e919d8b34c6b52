#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

enum class TransferKind { Copy = 0, Move = 1 };

// Whether a regular file exists at a path (a folder does not count).
using FileExistsFunction = std::function<bool(const std::string& path)>;

// What one transfer command hands over: for each ticked row, top to bottom, the video
// (folder + name) followed by its ".THM" thumbnail when that file exists.
std::vector<std::string> TransferSourceList(std::string_view folder,
                                            const std::vector<std::string>& checkedNames,
                                            const FileExistsFunction& fileExists);

// One file operation: the files and the folder they go to.
struct TransferBatch {
    std::string Destination;
    std::vector<std::string> Sources;

    bool operator==(const TransferBatch&) const = default;
};

// A transfer to a PSP: each ticked video (with its thumbnail) goes to the folder where the
// PSP shows its kind (M4V to MP_ROOT/100MNV01, MAQ to MP_ROOT/100ANV01) on the drive of
// pspFolder, whichever of its folders that is. One batch a destination, in the order of the
// rows; the rows keep their order within a batch.
std::vector<TransferBatch> TransfersToPsp(std::string_view sourceFolder,
                                          const std::vector<std::string>& checkedNames,
                                          std::string_view pspFolder,
                                          const FileExistsFunction& fileExists);

} // namespace pocketreel
