#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// The video files the program converts, by extension.

// "All Supported Vdeo Format (*.avi *.mpeg ...)", "AVI (*.avi)" and so on, in the order the
// "Add" dialog offers them. Qt's own dialog matches these patterns without regard to case, so
// MOVIE.AVI is offered as well as movie.avi.
QStringList VideoNameFilters();

// A name ending with one of the extensions the first filter names, in any case.
bool HasVideoExtension(std::string_view name);

// The paths an add takes from the paths it was given, in their order: a folder gives the
// video files directly inside it (by extension, regular files, in natural name order, so
// "clip2" comes before "clip10"); any other path stays as it is, for the add to take or refuse.
std::vector<std::string> ExpandVideoFolders(const std::vector<std::string>& paths);

// The local video files and folders of a drag, in the order the file manager lists them, each
// path with its own bytes (a name need not be UTF-8).
std::vector<std::string> DroppedVideoPaths(const QMimeData* data);
