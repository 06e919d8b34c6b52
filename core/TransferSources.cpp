#include "TransferSources.h"

#include "Paths.h"

namespace pocketreel {

std::vector<std::string> TransferSourceList(std::string_view folder,
                                            const std::vector<std::string>& checkedNames,
                                            const FileExistsFunction& fileExists) {
    std::vector<std::string> sources;
    for (const std::string& name : checkedNames) {
        std::string video = std::string(folder) + name;
        std::string thumbnail = ReplaceExtension(video, ".THM");
        sources.push_back(std::move(video));
        if (fileExists(thumbnail))
            sources.push_back(std::move(thumbnail));
    }
    return sources;
}

} // namespace pocketreel
