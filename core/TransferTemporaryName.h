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

// The hidden name an encoder front-end writes its result under before it takes the real name
// targetName, beside it: ".<target name>.pocketreel-<process id>.part".
std::string EncoderTemporaryName(std::string_view targetName, std::int64_t processId);

// The front-end that wrote such a file, read from its name; nullopt when the name is not one.
std::optional<std::int64_t> EncoderTemporaryWriter(std::string_view name);

// The RealMedia pre-pass file of a running program, in its temporary folder:
// "temp-<process id>.avi", so that two copies of the program never write one file.
std::string PrePassFileName(std::int64_t processId);

// The program whose pre-pass file this is, read from its name; nullopt when the name is not
// one.
std::optional<std::int64_t> PrePassFileOwner(std::string_view name);

} // namespace pocketreel
