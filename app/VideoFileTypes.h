#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>

// The video files the program converts, by extension.

// "All Supported Vdeo Format (*.avi *.mpeg ...)", "AVI (*.avi)" and so on, in the order the
// "Add" dialog offers them. Qt's own dialog matches these patterns without regard to case, so
// MOVIE.AVI is offered as well as movie.avi.
QStringList VideoNameFilters();

// An existing regular file with one of the extensions the first filter names, in any case.
bool IsVideoFile(const QString& path);

// The local video files of a drag, in the order the file manager lists them.
QStringList DroppedVideoFiles(const QMimeData* data);
