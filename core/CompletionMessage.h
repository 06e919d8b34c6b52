#pragma once

#include <string>
#include <vector>

namespace pocketreel {

// The note shown when the whole list has been converted: "Completed" when every row
// succeeded; otherwise it also says how many of the rows failed and names them, so a
// failure is never announced as a plain success.
std::string CompletionMessage(int rowCount, const std::vector<std::string>& failedNames);

} // namespace pocketreel
