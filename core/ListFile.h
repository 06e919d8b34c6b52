#pragma once

#include "core/ConversionList.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// The conversion list as the program keeps it between runs: a text file of its own format.
//
//   PocketReel conversion list
//   Version=1
//
//   [Row]
//   Source=/home/ann/Videos/holiday.avi
//   Begin=10
//   End=75
//   Output=/home/ann/Corvane-soft/M4V00007.MP4
//   Status=done
//   ...
//   [End]
//
// One "Key=Value" a line; a value's bytes are kept as they are, but for "%", control bytes
// and DEL, written "%XX", so a name with a line break stays one value. A reader skips keys
// and sections it does not know and reads a later version's file for what it does know: a
// later version only adds keys and sections. A file that ends before "[End]" was cut short.
inline constexpr int kListFileVersion = 1;

std::string WriteListFile(const std::vector<ListRow>& rows);

struct ListFileReading {
    std::vector<ListRow> Rows;          // in list order, without keys
    std::optional<std::string> Problem; // why the text is no list this program can read
};

// Either every row, or a problem and no row: a list read only in part would come back
// with rows missing and the rest looking whole.
ListFileReading ReadListFile(std::string_view text);

} // namespace pocketreel
