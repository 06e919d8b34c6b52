/*
 * Reads and writes single keys of an INI file, reading the whole file again on every call so the
 * latest text on disk is the starting point. IniDocument parses and edits the text, and each write
 * replaces the whole file.
 */
#include "IniFile.h"

#include "FileText.h"
#include "SettingsText.h"
#include "core/Errors.h"
#include "core/IniDocument.h"

namespace pocketreel {

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const SettingsText file = ReadSettingsText(m_path);
    if (file.kind != SettingsText::Read)
        return std::string(defaultValue);
    return IniDocument(file.text).Read(section, key).value_or(std::string(defaultValue));
}

void IniFile::WriteString(std::string_view section, std::string_view key,
                          std::string_view value) const {
    const SettingsText file = ReadSettingsText(m_path);
    // Only a refused file stops the write, and it does so silently; a missing file goes on to be
    // written.
    if (file.kind == SettingsText::Refused)
        return;
    IniDocument document(file.text);
    try {
        document.Write(section, key, value);
    } catch (const IniTextError&) {
        // Refused before the file is touched: the caller sees the one error a write can give.
        throw WriteError(m_path);
    }
    // A non-empty writePath from the read is replaced instead of m_path, which keeps a link
    // pointing where it did.
    const std::string& target = file.writePath.empty() ? m_path : file.writePath;
    if (!ReplaceFileAtomically(target, document.Text()))
        throw WriteError(m_path);
}

} // namespace pocketreel
