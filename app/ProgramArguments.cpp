#include "app/ProgramArguments.h"

#include <cstring>
#include <sys/stat.h>

namespace {

// Qt's own options that take their value as the next argument ("--style" is read like
// "-style").
bool TakesAValue(const char* option) {
    static const char* const kWithValue[] = {
        "-style",         "-stylesheet",    "-platform",        "-platformpluginpath",
        "-platformtheme", "-plugin",        "-qwindowgeometry", "-qwindowicon",
        "-qwindowtitle",  "-qmljsdebugger", "-session",         "-display",
        "-geometry",      "-name",          "-title",
    };
    if (option[0] == '-' && option[1] == '-')
        ++option;
    for (const char* known : kWithValue) {
        if (std::strcmp(option, known) == 0)
            return true;
    }
    return false;
}

// Anything at all of that name: a folder is handed on like a file.
bool NamesAFile(const char* argument) {
    struct stat info {};
    return ::stat(argument, &info) == 0;
}

} // namespace

ProgramArguments::ProgramArguments(int argc, char** argv) {
    if (argc > 0)
        m_qtArgv.push_back(argv[0]);
    for (int index = 1; index < argc; ++index) {
        char* const argument = argv[index];
        if (argument[0] != '-' || NamesAFile(argument)) {
            files.emplace_back(argument);
            continue;
        }
        m_qtArgv.push_back(argument);
        if (TakesAValue(argument) && index + 1 < argc)
            m_qtArgv.push_back(argv[++index]);
    }
    qtArgc = static_cast<int>(m_qtArgv.size());
    m_qtArgv.push_back(nullptr);
}
