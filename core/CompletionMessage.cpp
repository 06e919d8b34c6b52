#include "CompletionMessage.h"

namespace pocketreel {

std::string CompletionMessage(int rowCount, const std::vector<std::string>& failedNames) {
    std::string message = "Completed";
    if (failedNames.empty())
        return message;
    message += ". " + std::to_string(failedNames.size()) + " of " + std::to_string(rowCount) +
               (rowCount == 1 ? " file" : " files") + " failed: ";
    for (std::size_t index = 0; index < failedNames.size(); ++index) {
        if (index > 0)
            message += ", ";
        message += failedNames[index];
    }
    return message;
}

} // namespace pocketreel
