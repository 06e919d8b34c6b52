#pragma once

#include <string>

// The files and folders the program works with. The program takes them from where it runs;
// tests hand in temporary ones so that they never touch a real Config.ini or home folder.
struct AppPaths {
    std::string ExecutableFolder;    // the encoder tools live here, without a trailing "/"
    std::string ConfigIni;           // the settings file
    std::string DefaultOutputFolder; // taken when the stored output folder is gone; ends with "/"
    std::string TraceFile;           // receives the command line of each converted row
    std::string TempFolder; // where a RealMedia row's temp.avi goes, without a trailing "/"
    std::string ListFile{}; // keeps the conversion list between runs; empty: kept nowhere

    // The factory Config.ini, beside the program.
    std::string FactoryConfigIni() const { return ExecutableFolder + "/Config.ini"; }

    static AppPaths ForThisProgram();
};
