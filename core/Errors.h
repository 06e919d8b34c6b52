#pragma once

#include <stdexcept>
#include <string>

namespace pocketreel {

// A text that should have been a decimal integer ("'%s' is not a valid integer value").
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const std::string& text)
        : std::runtime_error("'" + text + "' is not a valid integer value") {}
};

// A settings file that could not be written ("Unable to write to %s").
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const std::string& path)
        : std::runtime_error("Unable to write to " + path) {}
};

// A section, key or value that an INI line cannot hold: a line break would end the line
// early and leave the rest of the value behind as a stray line of its own.
class IniTextError : public std::invalid_argument {
public:
    explicit IniTextError(const std::string& key)
        : std::invalid_argument("A line break cannot be stored in INI key " + key) {}
};

} // namespace pocketreel
