#include "TransferSources.h"

#include "Paths.h"
#include "PspDrives.h"

#include <algorithm>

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

std::vector<TransferBatch> TransfersToPsp(std::string_view sourceFolder,
                                          const std::vector<std::string>& checkedNames,
                                          std::string_view pspFolder,
                                          const FileExistsFunction& fileExists) {
    const std::string root = PspDriveRootOf(pspFolder);
    std::vector<TransferBatch> batches;
    for (const std::string& name : checkedNames) {
        const std::string destination = PspVideoFolder(root, VideoKindOfName(name));
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const TransferBatch& b) {
            return b.Destination == destination;
        });
        if (batch == batches.end())
            batch = batches.insert(batches.end(), TransferBatch{destination, {}});
        const std::vector<std::string> files = TransferSourceList(sourceFolder, {name}, fileExists);
        batch->Sources.insert(batch->Sources.end(), files.begin(), files.end());
    }
    return batches;
}

} // namespace pocketreel
