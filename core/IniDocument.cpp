/*
 * Holds an INI file as its lines, remembering the newline style, the final line break and the byte
 * order mark, so that Text gives back the same bytes when nothing was written. Read and Write both
 * find a section by its first matching header and a key within the lines up to the next header,
 * with names compared without regard to case. Write replaces the key's line in place, inserts it
 * at the end of its section, or appends a new section at the end of the file.
 */
#include "IniDocument.h"

#include "Errors.h"

#include <algorithm>
#include <cctype>

namespace pocketreel {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    // Names of different lengths never match; equal lengths are compared byte by byte after
    // tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// "[name]" gives name; any other line gives nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    // The line must start with '[' after trimming; text after ']' is ignored, so "[Main] ; note"
    // names Main.
    if (line.size() < 2 || line.front() != '[')
        return std::nullopt;
    const std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    // "[ Main ]" gives "Main", and "[]" gives an empty name.
    return Trim(line.substr(1, close - 1));
}

std::optional<std::string_view> KeyName(std::string_view line) {
    const std::size_t equals = line.find('=');
    // A header line is never taken as a key, even when it holds '=', as in "[a=b]".
    if (equals == std::string_view::npos || SectionName(line))
        return std::nullopt;
    return Trim(line.substr(0, equals));
}

} // namespace

bool CanStoreInIni(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

IniDocument::IniDocument(std::string_view text) {
    // Editors on some desktops start a UTF-8 file with a byte order mark; it is no part of
    // the first section's name, and it stays in place when the text is written back.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
        m_byteOrderMark = true;
    }
    if (text.empty())
        return;
    // CRLF is chosen when any CRLF appears or when the text has no line break at all; only text
    // broken by bare '\n' alone keeps '\n'.
    m_newline =
        text.find("\r\n") != std::string_view::npos || text.find('\n') == std::string_view::npos
            ? "\r\n"
            : "\n";
    // Remembered so that Text adds no final line break the file did not have.
    m_endsWithNewline = text.back() == '\n';
    std::size_t start = 0;
    // For "a\nb\n" the loop stops after "b" and adds no empty last line; the final break is
    // carried by m_endsWithNewline instead.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.emplace_back(line);
        start = end + 1;
    }
}

std::optional<std::size_t> IniDocument::FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = SectionName(m_lines[i]);
        if (name && SameName(*name, section))
            return i;
    }
    return std::nullopt;
}

std::size_t IniDocument::SectionEnd(std::size_t headerIndex) const {
    std::size_t i = headerIndex + 1;
    // Stops at the next header or at the end, so a section's lines run from headerIndex + 1 up to,
    // but not including, the returned index.
    while (i < m_lines.size() && !SectionName(m_lines[i]))
        ++i;
    return i;
}

std::optional<std::size_t> IniDocument::FindKey(std::size_t headerIndex,
                                                std::string_view key) const {
    const std::size_t end = SectionEnd(headerIndex);
    for (std::size_t i = headerIndex + 1; i < end; ++i) {
        const auto name = KeyName(m_lines[i]);
        if (name && SameName(*name, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::Read(std::string_view section, std::string_view key) const {
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const auto line = FindKey(*header, key);
    if (!line)
        return std::nullopt;
    const std::string_view text = m_lines[*line];
    // The value is everything after the first '=', so "Path=a=b" reads "a=b".
    std::string_view value = Trim(text.substr(text.find('=') + 1));
    // One pair of matching quotes is removed: "x" in double quotes reads x, but a double quote
    // closed by a single quote keeps both.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

void IniDocument::Write(std::string_view section, std::string_view key, std::string_view value) {
    // All three are checked before anything changes, so a throw leaves the lines untouched.
    if (!CanStoreInIni(section) || !CanStoreInIni(key) || !CanStoreInIni(value))
        throw IniTextError(std::string(key));
    std::string entry = std::string(key) + "=" + std::string(value);
    auto header = FindSection(section);
    if (!header) {
        // A blank line separates the new section from a non-blank last line.
        if (!m_lines.empty() && !Trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::move(entry));
        // The new entry is now the file's last line, and it is given a line break after it.
        m_endsWithNewline = true;
        return;
    }
    if (const auto line = FindKey(*header, key)) {
        m_lines[*line] = std::move(entry);
        return;
    }
    // A new key goes after the section's last non-blank line, before any blank separator.
    std::size_t insertAt = SectionEnd(*header);
    // For the lines [S], a=1, blank, [T]: SectionEnd gives 3, the loop steps back over the blank
    // to 2, and the entry goes in at 2, keeping the blank before [T].
    while (insertAt > *header + 1 && Trim(m_lines[insertAt - 1]).empty())
        --insertAt;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
    // Only an entry that becomes the file's last line gives the file a final line break; otherwise
    // the earlier setting stands.
    if (insertAt == m_lines.size() - 1)
        m_endsWithNewline = true;
}

std::string IniDocument::Text() const {
    std::string text(m_byteOrderMark ? kByteOrderMark : std::string_view());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        text += m_lines[i];
        // Line breaks go between lines, and after the last line only when m_endsWithNewline is
        // set.
        if (i + 1 < m_lines.size() || m_endsWithNewline)
            text += m_newline;
    }
    return text;
}

} // namespace pocketreel
