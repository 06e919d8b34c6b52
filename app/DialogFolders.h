#pragma once

#include <QString>

#include <string>

// The folders the file dialogs last worked in, kept across sessions in Config.ini under a
// section of the program's own, so that the section "Settings" keeps its format.
struct DialogFolders {
    QString LastAdd;    // where "Add" last took files from
    QString LastBrowse; // the folder "Browse..." last chose

    static DialogFolders Load(const std::string& configIni);
    // A folder Config.ini cannot hold on one line is left out; an empty one is not written.
    // Throws WriteError when Config.ini cannot be written.
    void Save(const std::string& configIni) const;
};
