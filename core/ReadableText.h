#pragma once

#include <string>
#include <string_view>

namespace pocketreel {

// Bytes as UTF-8 a person can read. A file name is bytes and need not be UTF-8 (a Latin-1
// "M\xfcller.AVI" from an old disk): each byte that starts no valid UTF-8 sequence is read as
// Latin-1, so the name shows as "Müller.AVI" rather than with replacement marks. Only for
// showing: the path itself keeps its bytes.
std::string ReadableText(std::string_view bytes);

} // namespace pocketreel
