#include "IniFile.h"

#include "Errors.h"
#include "FileText.h"
#include "IniDocument.h"

namespace pocketreel {

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const auto text = ReadWholeFile(m_path);
    if (!text)
        return std::string(defaultValue);
    return IniDocument(*text).Read(section, key).value_or(std::string(defaultValue));
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) const {
    IniDocument document(ReadWholeFile(m_path).value_or(std::string()));
    try {
        document.Write(section, key, value);
    } catch (const IniTextError&) {
        // Refused before the file is touched: the caller sees the one error a write can give.
        throw WriteError(m_path);
    }
    if (!ReplaceFileAtomically(m_path, document.Text()))
        throw WriteError(m_path);
}

} // namespace pocketreel
