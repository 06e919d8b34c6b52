#include "SettingsFile.h"

#include "Folders.h"
#include "IniFile.h"
#include "IntegerText.h"
#include "Paths.h"

#include <sys/stat.h>

namespace pocketreel {

namespace {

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
    const IniFile ini(iniPath);
    std::vector<ConvertError> problems;
    for (const IntegerKey& key : kIntegerKeys) {
        std::int32_t value = 0;
        try {
            value = StrToInt(ini.ReadString(kSettingsSection, key.name, "0"));
        } catch (const ConvertError& error) {
            problems.push_back(error);
        }
        settings.*key.field = value;
    }
    settings.FileNumberBase = settings.NextFileNumber;
    return problems;
}

void SaveSettings(const EncodingSettings& settings, const std::string& iniPath) {
    const IniFile ini(iniPath);
    for (const IntegerKey& key : kIntegerKeys)
        ini.WriteString(kSettingsSection, key.name, IntToStr(settings.*key.field));
}

std::string SettleOutputFolder(const std::string& iniPath, const std::string& defaultFolder) {
    const std::string folder =
        WithTrailingSeparator(IniFile(iniPath).ReadString(kSettingsSection, "Output", "0"));
    if (FolderExists(folder))
        return folder;
    std::string withoutSeparator = defaultFolder;
    if (withoutSeparator.size() > 1 && withoutSeparator.back() == kPathSeparator)
        withoutSeparator.pop_back();
    ::mkdir(withoutSeparator.c_str(), 0755);
    return WithTrailingSeparator(defaultFolder);
}

void SaveOutputFolder(const EncodingSettings& settings, const std::string& iniPath) {
    IniFile(iniPath).WriteString(kSettingsSection, "Output", settings.OutputFolder);
}

} // namespace pocketreel
