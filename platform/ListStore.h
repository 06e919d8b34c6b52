#pragma once

#include "core/ConversionList.h"

#include <string>
#include <vector>

namespace pocketreel {

// The conversion list as the program finds it at its start.
struct LoadedList {
    std::vector<ListRow> Rows; // in list order, without keys
    // Why a file at the list's place could not be taken (damaged, foreign, unreadable); empty
    // when there was none or it was read.
    std::string Problem;
    // Where that file now is, moved out of the way under a new name beside it; empty when it
    // could not be moved (it is then left where it is).
    std::string SetAsidePath;
};

// Reads the list kept at path and takes each row back as RestoreRow says, after a look at the
// disk: whether the row's source can still be converted, and what a row that was running made
// since it started. What an interrupted row left (its video or thumbnail, the encoders'
// temporary files) is removed. No file gives an empty list; a file that is no list is set
// aside and the list starts empty, so it never stops the start. Only a regular file is read,
// without waiting. Leftovers of a write that was cut short (a kill while the list was being
// saved) are removed: call it only while holding the list's lock.
LoadedList LoadConversionList(const std::string& path);

// The free name a file that cannot be read is moved to: path + ".damaged", else
// ".damaged-2", ".damaged-3" and on.
std::string SetAsideName(const std::string& path);

} // namespace pocketreel
