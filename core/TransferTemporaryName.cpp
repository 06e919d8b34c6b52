#include "TransferTemporaryName.h"

namespace pocketreel {

namespace {

constexpr std::string_view kPrefix = ".pocketreel-";
constexpr std::string_view kSuffix = ".part";
constexpr std::string_view kEncoderMarker = ".pocketreel-";
constexpr std::string_view kPrePassPrefix = "temp-";
constexpr std::string_view kPrePassSuffix = ".avi";
// A process id is a positive 32-bit number; anything larger is no id at all.
constexpr std::int64_t kLargestProcessId = 2147483647;

bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::optional<std::int64_t> ProcessIdText(std::string_view digits) {
    if (!AllDigits(digits) || digits.size() > 10 || digits.front() == '0')
        return std::nullopt;
    std::int64_t id = 0;
    for (const char c : digits)
        id = id * 10 + (c - '0');
    if (id > kLargestProcessId)
        return std::nullopt;
    return id;
}

// "<pid>-<number>", the part both forms end with before ".part".
std::optional<std::int64_t> WriterAndNumber(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos || !AllDigits(text.substr(dash + 1)))
        return std::nullopt;
    return ProcessIdText(text.substr(0, dash));
}

} // namespace

std::string TransferTemporaryName(std::int64_t processId, std::uint64_t number) {
    return std::string(kPrefix) + std::to_string(processId) + "-" + std::to_string(number) +
           std::string(kSuffix);
}

std::optional<std::int64_t> TransferTemporaryWriter(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - kSuffix.size());
    if (stem.starts_with(kPrefix))
        if (const auto writer = WriterAndNumber(stem.substr(kPrefix.size())))
            return writer;
    // The earlier form: a dot, the file's own name (not empty), a dot, then the writer.
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos || dot < 2)
        return std::nullopt;
    return WriterAndNumber(stem.substr(dot + 1));
}

std::string EncoderTemporaryName(std::string_view targetName, std::int64_t processId) {
    return "." + std::string(targetName) + std::string(kEncoderMarker) + std::to_string(processId) +
           std::string(kSuffix);
}

std::optional<std::int64_t> EncoderTemporaryWriter(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view stem = name.substr(0, name.size() - kSuffix.size());
    const std::size_t marker = stem.rfind(kEncoderMarker);
    // A dot, the target's own name (not empty), the marker, the writer.
    if (marker == std::string_view::npos || marker < 2)
        return std::nullopt;
    return ProcessIdText(stem.substr(marker + kEncoderMarker.size()));
}

std::string PrePassFileName(std::int64_t processId) {
    return std::string(kPrePassPrefix) + std::to_string(processId) + std::string(kPrePassSuffix);
}

std::optional<std::int64_t> PrePassFileOwner(std::string_view name) {
    if (!name.starts_with(kPrePassPrefix) || !name.ends_with(kPrePassSuffix))
        return std::nullopt;
    name.remove_prefix(kPrePassPrefix.size());
    name.remove_suffix(kPrePassSuffix.size());
    return ProcessIdText(name);
}

} // namespace pocketreel
