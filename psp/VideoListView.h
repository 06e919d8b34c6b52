#pragma once

#include "VideoListing.h"

#include <QTreeWidget>

#include <string>
#include <vector>

namespace pocketreel {

// Gives a list view the look of a check-box list in report view with the columns "Name",
// "Size" and "Modified".
void SetUpVideoListView(QTreeWidget& view);

// Fills the view with the videos, carrying check marks by file name and the selected row
// by position. Rows are updated where they stand, so a refill every second neither flickers
// nor moves the scroll position, and unchanged rows cost a comparison only.
void FillVideoListView(QTreeWidget& view, const std::vector<FolderEntry>& videos);

// The file names of the ticked rows, top to bottom, byte for byte as the folder holds them.
std::vector<std::string> CheckedFileNames(const QTreeWidget& view);

} // namespace pocketreel
