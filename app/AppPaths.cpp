#include "app/AppPaths.h"

#include "Folders.h"

AppPaths AppPaths::ForThisProgram() {
    return {pocketreel::ExecutableFolder(), pocketreel::ConfigIniPath(),
            pocketreel::DefaultOutputFolder(), pocketreel::TraceFilePath(),
            pocketreel::TempFileFolder()};
}
