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
    document.Write(section, key, value);
    if (!ReplaceFileAtomically(m_path, document.Text()))
        throw WriteError(m_path);
}

} // namespace pocketreel
