#pragma once

#include <string>
#include <string_view>

namespace pocketreel {

// A private-profile INI file on disk. Every write reads the file afresh, changes one key
// and replaces the file atomically (temporary file, fsync, rename), as WritePrivateProfileString
// does; a file that cannot be written throws WriteError with its path, and so does a value
// holding a line break (the file is then left as it was). A link to a file keeps being a
// link: the file it leads to is replaced.
//
// Only a regular file is read (ReadSettingsText): whatever else stands at the path (a named
// pipe, a device, a folder, a link to nothing, a file that cannot be read or is too large)
// reads as no file, and a write leaves it exactly as it is and changes nothing. Whoever
// loads the settings tells the user once (WhyConfigIniIsRefused); a message at every save
// after that would tell nothing new.
class IniFile {
public:
    explicit IniFile(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }

    // The value of section/key, or defaultValue when the file, section or key is missing.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value) const;

private:
    std::string m_path;
};

} // namespace pocketreel
