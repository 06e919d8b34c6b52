#include "CommandLine.h"

#include <algorithm>

namespace pocketreel::tools {

bool ParsedOptions::Has(std::string_view name) const {
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

std::optional<std::string> ParsedOptions::Find(std::string_view name) const {
    for (auto it = m_values.rbegin(); it != m_values.rend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return std::nullopt;
}

void ParsedOptions::Set(std::string_view name, std::string value) {
    if (!Has(name))
        m_names.emplace_back(name);
    m_values.emplace_back(std::string(name), std::move(value));
}

ParsedOptions ParseOptions(std::span<const std::string> args, std::span<const OptionSpec> table) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            parsed.AddPositional(arg);
            continue;
        }
        const auto known = std::find_if(table.begin(), table.end(),
                                        [&](const OptionSpec& s) { return s.name == arg; });
        if (known == table.end())
            throw UsageError("unknown option " + arg);
        if (!known->takesValue) {
            parsed.Set(arg, "");
            continue;
        }
        if (i + 1 >= args.size() || args[i + 1].empty())
            throw UsageError("missing value for " + arg);
        parsed.Set(arg, args[++i]);
    }
    return parsed;
}

} // namespace pocketreel::tools
