#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class MainWindow;

// The files named on the command line, as "Open with" hands them over (`pocketreel %F`),
// each made absolute against the working folder and cleaned of "." and "..", in their order.
// Arguments are bytes: a name need not be UTF-8.
std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments,
                                            const std::string& workingFolder);

// Adds the files named by arguments (the command line without the program's name) to the
// list as "Add" does: a folder adds the video files directly inside it, an argument that names
// no regular file is refused with its message, files the preview cannot open are named in the
// codec help. Errors go to the error display.
void AddFileArguments(MainWindow& window, const std::vector<std::string>& arguments,
                      const std::string& workingFolder);
// The same for arguments as Qt spells them.
void AddFileArguments(MainWindow& window, const QStringList& arguments,
                      const QString& workingFolder);
