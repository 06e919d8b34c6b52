#pragma once

#include "core/EncodingSettings.h"
#include "core/Errors.h"

#include <optional>
#include <string>
#include <vector>

namespace pocketreel {

inline constexpr const char* kSettingsSection = "Settings";

// Reads the eight integer keys of section "Settings". Without a file every field reads as 0;
// a file that is refused (IniFile.h: not a regular file, unreadable, too large) gives the
// factory values.
// In a file, a missing key (an empty file, one without the section) takes its factory value;
// so does a value that is not an integer, which is also returned as a ConvertError, in key
// order, so the caller can show each message and go on; then RepairSettings puts every
// value out of its range back to its factory value. The next save writes what was loaded.
std::vector<ConvertError> LoadSettings(EncodingSettings& settings, const std::string& iniPath);

// The message for the user when Config.ini is there but refused: it names the file and what
// it is; nullopt when the file can be used (or there is none).
std::optional<std::string> WhyConfigIniIsRefused(const std::string& iniPath);

// Writes the eight integer keys in their fixed order; throws WriteError at the first key
// that cannot be written (the keys after it are not written).
void SaveSettings(const EncodingSettings& settings, const std::string& iniPath);

// Writes the running file number alone, as soon as numbers are handed out, so a program that
// ends without closing never hands the same numbers out again. Throws WriteError.
void SaveFileNumber(const EncodingSettings& settings, const std::string& iniPath);

// Reads key Output (default "0"), appends "/" when missing, and falls back to
// defaultFolder (created, failure ignored) when no such folder exists.
std::string SettleOutputFolder(const std::string& iniPath, const std::string& defaultFolder);

// Writes key Output = OutputFolder (only the main window's close does this). A folder
// holding a line break is refused with WriteError and the file left as it was.
void SaveOutputFolder(const EncodingSettings& settings, const std::string& iniPath);

} // namespace pocketreel
