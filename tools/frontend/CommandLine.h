#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel::tools {

// A command line the front-end does not accept. Its text is the one line shown on stderr
// after the program name ("unknown option -foo").
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OptionSpec {
    std::string_view name; // with its dash: "-vcodec"
    bool takesValue;
};

// The options of one command line. A repeated option keeps its last value, as in ffmpeg.
class ParsedOptions {
public:
    bool Has(std::string_view name) const;
    std::optional<std::string> Find(std::string_view name) const;
    // Names of the options given, each once, in the order of their first appearance.
    const std::vector<std::string>& Names() const { return m_names; }
    // The arguments that are not options, in order.
    const std::vector<std::string>& Positionals() const { return m_positionals; }

    void Set(std::string_view name, std::string value);
    void AddPositional(std::string value) { m_positionals.push_back(std::move(value)); }

private:
    std::vector<std::string> m_names;
    std::vector<std::pair<std::string, std::string>> m_values;
    std::vector<std::string> m_positionals;
};

// Reads the arguments (without the program name) against the table. An option that takes a
// value takes the next argument whatever it looks like (so "-vsync -async" gives -vsync the
// value "-async"); an empty argument counts as a missing value. An argument that begins with
// "-" (other than "-" alone) and is not in the table is an unknown option; every other
// argument is positional. Throws UsageError.
ParsedOptions ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> table);

} // namespace pocketreel::tools
