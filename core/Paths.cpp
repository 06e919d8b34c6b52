#include "Paths.h"

namespace pocketreel {

namespace {

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t ExtensionStart(std::string_view path) {
    const std::size_t nameStart = FileNameStart(path);
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos || dot < nameStart ? path.size() : dot;
}

} // namespace

std::string FileNameTail(std::string_view path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    if (slash == std::string_view::npos)
        return {};
    return std::string(path.substr(slash + 1));
}

std::string FileExtension(std::string_view path) {
    return std::string(path.substr(ExtensionStart(path)));
}

std::string ReplaceExtension(std::string_view path, std::string_view newExtension) {
    return std::string(path.substr(0, ExtensionStart(path))) + std::string(newExtension);
}

std::string WithTrailingSeparator(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != kPathSeparator)
        result += kPathSeparator;
    return result;
}

} // namespace pocketreel
