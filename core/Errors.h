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

} // namespace pocketreel
