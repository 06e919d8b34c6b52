#include "app/AppPaths.h"

#include "platform/Folders.h"

AppPaths AppPaths::ForThisProgram() {
    return {pocketreel::ExecutableFolder(),    pocketreel::ConfigIniPath(),
            pocketreel::DefaultOutputFolder(), pocketreel::TraceFilePath(),
            pocketreel::TempFileFolder(),      pocketreel::ConversionListPath()};
}
