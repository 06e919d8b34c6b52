#include "app/DialogFolders.h"

#include "core/IniDocument.h"
#include "platform/IniFile.h"

namespace {

constexpr const char* kSection = "PocketReel";
constexpr const char* kLastAddKey = "LastAddFolder";
constexpr const char* kLastBrowseKey = "LastBrowseFolder";

QString Read(const pocketreel::IniFile& ini, const char* key) {
    return QString::fromStdString(ini.ReadString(kSection, key, ""));
}

void Write(const pocketreel::IniFile& ini, const char* key, const QString& folder) {
    const std::string value = folder.toStdString();
    if (!value.empty() && pocketreel::CanStoreInIni(value))
        ini.WriteString(kSection, key, value);
}

} // namespace

DialogFolders DialogFolders::Load(const std::string& configIni) {
    const pocketreel::IniFile ini(configIni);
    return {Read(ini, kLastAddKey), Read(ini, kLastBrowseKey)};
}

void DialogFolders::Save(const std::string& configIni) const {
    const pocketreel::IniFile ini(configIni);
    Write(ini, kLastAddKey, LastAdd);
    Write(ini, kLastBrowseKey, LastBrowse);
}
