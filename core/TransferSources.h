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

} // namespace pocketreel
