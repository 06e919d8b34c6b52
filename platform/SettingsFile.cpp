/*
 * Loads and saves the encoding settings as integer keys of one INI section, driven by a single
 * table that pairs each key name with an EncodingSettings member pointer, so loading and saving
 * walk the same keys in the same order. Loading reads the whole text through ReadSettingsText and
 * parses it as an IniDocument. Saving, the lone file number and the Output folder go through
 * IniFile one key at a time.
 */
#include "SettingsFile.h"

#include "Folders.h"
#include "IniFile.h"
#include "SettingsText.h"
#include "core/IniDocument.h"
#include "core/IntegerText.h"
#include "core/Paths.h"

#include <sys/stat.h>

namespace pocketreel {

namespace {

// One key: its name in the file and the member it fills, reached as settings.*field.
struct IntegerKey {
    const char* name;
    std::int32_t EncodingSettings::*field;
};

// The order in which SaveSettings writes the keys.
constexpr IntegerKey kIntegerKeys[] = {
    {"Profiles", &EncodingSettings::ProfileIndex},
    {"Resolution", &EncodingSettings::ResolutionIndex},
    {"Framerate", &EncodingSettings::FrameRateIndex},
    {"Channels", &EncodingSettings::ChannelsIndex},
    {"VideoQuality", &EncodingSettings::VideoKbps},
    {"AudioQuality", &EncodingSettings::AudioKbps},
    {"Volume", &EncodingSettings::Volume},
    {"PspNumber", &EncodingSettings::NextFileNumber},
};

} // namespace

std::vector<ConvertError> LoadSettings(EncodingSettings& settings, const std::string& iniPath) {
    std::vector<ConvertError> problems;
    const SettingsText file = ReadSettingsText(iniPath);
    if (file.kind == SettingsText::Missing) {
        // No file: every field reads as 0, as the original did; the program puts the
        // factory Config.ini in place before it loads.
        for (const IntegerKey& key : kIntegerKeys)
            settings.*key.field = 0;
        settings.FileNumberBase = 0;
        return problems;
    }
    // A file that is there but refused gives the factory values, never zeros: the user's own
    // values are out of reach, and zeros would make silent videos.
    const IniDocument document(file.kind == SettingsText::Read ? file.text : std::string());
    const EncodingSettings factory = FactorySettings();
    for (const IntegerKey& key : kIntegerKeys) {
        std::int32_t value = factory.*key.field;
        // A key the document lacks keeps the factory value; a value StrToInt rejects keeps it too,
        // and its error is collected so the loop goes on to the next key.
        if (const auto found = document.Read(kSettingsSection, key.name)) {
            try {
                value = StrToInt(*found);
            } catch (const ConvertError& error) {
                problems.push_back(error);
            }
        }
        settings.*key.field = value;
    }
    // Set from the number as loaded, before RepairSettings runs.
    settings.FileNumberBase = settings.NextFileNumber;
    RepairSettings(settings);
    return problems;
}

std::optional<std::string> WhyConfigIniIsRefused(const std::string& iniPath) {
    const SettingsText file = ReadSettingsText(iniPath);
    // Only Refused yields a message; Missing and Read both give nullopt.
    if (file.kind != SettingsText::Refused)
        return std::nullopt;
    return "The settings file " + iniPath + " " + file.refusal +
           ". PocketReel starts with its factory settings and leaves that file as it is; "
           "settings changed now are not saved.";
}

void SaveSettings(const EncodingSettings& settings, const std::string& iniPath) {
    const IniFile ini(iniPath);
    for (const IntegerKey& key : kIntegerKeys)
        ini.WriteString(kSettingsSection, key.name, IntToStr(settings.*key.field));
}

void SaveFileNumber(const EncodingSettings& settings, const std::string& iniPath) {
    IniFile(iniPath).WriteString(kSettingsSection, "PspNumber", IntToStr(settings.NextFileNumber));
}

std::string SettleOutputFolder(const std::string& iniPath, const std::string& defaultFolder) {
    // Without the key the default "0" gets the separator appended and is looked up like any other
    // path.
    const std::string folder =
        WithTrailingSeparator(IniFile(iniPath).ReadString(kSettingsSection, "Output", "0"));
    if (FolderExists(folder))
        return folder;
    std::string withoutSeparator = defaultFolder;
    // The trailing separator is dropped for mkdir, but a lone "/" is kept whole so it never
    // becomes an empty path.
    if (withoutSeparator.size() > 1 && withoutSeparator.back() == kPathSeparator)
        withoutSeparator.pop_back();
    ::mkdir(withoutSeparator.c_str(), 0755);
    // The default is returned whether or not mkdir succeeded; its result is never looked at.
    return WithTrailingSeparator(defaultFolder);
}

void SaveOutputFolder(const EncodingSettings& settings, const std::string& iniPath) {
    IniFile(iniPath).WriteString(kSettingsSection, "Output", settings.OutputFolder);
}

} // namespace pocketreel
