#pragma once

#include <string>
#include <string_view>

namespace pocketreel {

// The one path separator of the system ("/" here; a Windows build would use "\").
inline constexpr char kPathSeparator = '/';

// The text after the last separator; empty when there is none or the path ends with one.
std::string FileNameTail(std::string_view path);

// The extension of the file-name part, from its last "." on; empty when there is none.
std::string FileExtension(std::string_view path);

// The path with the extension of its file-name part replaced by newExtension (".THM");
// a name without "." gets it appended.
std::string ReplaceExtension(std::string_view path, std::string_view newExtension);

// Appends the separator when the text does not already end with it (also to an empty text).
std::string WithTrailingSeparator(std::string_view folder);

} // namespace pocketreel
