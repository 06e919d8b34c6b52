#pragma once

#include <QString>
#include <QStringList>

class MainWindow;

// The files named on the command line, as "Open with" hands them over (`pocketreel %F`),
// each made absolute against the working folder, in their order.
QStringList FilesFromArguments(const QStringList& arguments, const QString& workingFolder);

// Adds the files named by arguments (the command line without the program's name) to the
// list as "Add" does: an argument that names no regular file is refused with its message, a
// file the preview cannot open brings up the codec help. Errors go to the error display.
void AddFileArguments(MainWindow& window, const QStringList& arguments,
                      const QString& workingFolder);
