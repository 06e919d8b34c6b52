#include "CompletionMessage.h"

namespace pocketreel {

namespace {

std::string FailedCount(int rowCount, std::size_t failed) {
    return ". " + std::to_string(failed) + " of " + std::to_string(rowCount) +
           (rowCount == 1 ? " file" : " files") + " failed:";
}

} // namespace

std::string CompletionMessage(int rowCount, const std::vector<std::string>& failedNames) {
    std::string message = "Completed";
    if (failedNames.empty())
        return message;
    message += FailedCount(rowCount, failedNames.size()) + " ";
    for (std::size_t index = 0; index < failedNames.size(); ++index) {
        if (index > 0)
            message += ", ";
        message += failedNames[index];
    }
    return message;
}

std::string CompletionMessage(int rowCount, const std::vector<FailedFile>& failedFiles) {
    std::string message = "Completed";
    if (failedFiles.empty())
        return message;
    message += FailedCount(rowCount, failedFiles.size());
    for (const FailedFile& file : failedFiles) {
        message += "\n" + file.Name;
        if (!file.Reason.empty())
            message += " (" + file.Reason + ")";
    }
    return message;
}

} // namespace pocketreel
