#pragma once

#include <string>
#include <vector>

// The command line split before the application object sees it: Qt takes every argument
// that looks like one of its options (-style=x, -platform offscreen) for itself and drops it,
// so a file named like one ("-style=x.avi" in the working folder) would be lost. An argument
// that names an existing file is a file, whatever it looks like; every other argument that
// starts with "-" is left to Qt, with the value of an option of Qt's that takes one; the
// rest are files, and one that does not exist is reported by the "Add" way like any other.
struct ProgramArguments {
    ProgramArguments(int argc, char** argv);

    // For the application object: the program's name and the options; stays valid while
    // this object lives.
    int qtArgc = 0;
    char** qtArgv() { return m_qtArgv.data(); }

    // The file arguments, in their order, as given (relative to the working folder), byte for
    // byte.
    std::vector<std::string> files;

private:
    std::vector<char*> m_qtArgv;
};
