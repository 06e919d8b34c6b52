#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pocketreel {

// The hidden name a transfer writes a file under before it takes its real name:
// ".pocketreel-<process id>-<number>.part". Its length does not depend on the file's own
// name, so a name of up to 255 bytes still fits beside it.
std::string TransferTemporaryName(std::int64_t processId, std::uint64_t number);

// The process that wrote a transfer's temporary file, read from its name; nullopt when the
// name is not one. Earlier versions named theirs ".<file name>.<process id>-<number>.part";
// those count too, so that what they left behind can be cleaned the same way.
std::optional<std::int64_t> TransferTemporaryWriter(std::string_view name);

} // namespace pocketreel
