#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// Whether text fits on one INI line: it holds no line break ("\n" or "\r"). A folder whose
// name fails this can never be stored as a setting.
bool CanStoreInIni(std::string_view text);

// The text of a private-profile INI file, read and edited the way Windows does it:
// section and key names match without regard to case, values are trimmed, and a write
// touches only the line of its key, keeping every other line (comments included) as is. A
// leading UTF-8 byte order mark is skipped when reading and kept when writing.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text);

    std::optional<std::string> Read(std::string_view section, std::string_view key) const;
    // Throws IniTextError, and changes nothing, when the section, key or value fails
    // CanStoreInIni.
    void Write(std::string_view section, std::string_view key, std::string_view value);

    std::string Text() const;

private:
    std::optional<std::size_t> FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t headerIndex) const;
    std::optional<std::size_t> FindKey(std::size_t headerIndex, std::string_view key) const;

    std::vector<std::string> m_lines;
    std::string m_newline = "\r\n";
    bool m_endsWithNewline = true;
    bool m_byteOrderMark = false;
};

} // namespace pocketreel
