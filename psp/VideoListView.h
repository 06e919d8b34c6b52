#pragma once

#include "psp/VideoDetailsCache.h"

#include "VideoListing.h"

#include <QTreeWidget>

#include <functional>
#include <optional>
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

// The details of a listed video (its file name, size and time), when known.
using VideoDetailsLookup = std::function<std::optional<VideoRowDetails>(
    const std::string& name, std::int64_t size, std::int64_t modifiedSeconds)>;

// Gives each row the thumbnail and tooltip of its video as lookup knows them; a row whose
// details are not known (yet) shows none, never another file's.
void ShowVideoDetails(QTreeWidget& view, const VideoDetailsLookup& lookup);

} // namespace pocketreel
