/*
 * Turns the encoding settings into what the rest of the program needs: preset bit rates copied in,
 * the summary text for a custom profile, the kind of PSP video a picture size makes and its file
 * name, the factory values, and a repair of damaged fields. FactorySettings is the single source
 * of defaults, and RepairSettings puts any field outside its range back to that field's value
 * there.
 */
#include "EncodingSettings.h"

#include "FileNumbering.h"
#include "IntegerText.h"

namespace pocketreel {

namespace {

// The highest valid index of a table: for the four entries of kResolutionItems it is 3.
template <class Table> constexpr std::int32_t LastIndex(const Table& table) {
    return static_cast<std::int32_t>(table.size()) - 1;
}

} // namespace

void ApplyQualityPreset(EncodingSettings& settings, int profileIndex) {
    // Index 6 (custom) and anything outside 0..5 leave the settings as they are, so row 6 of
    // kQualityPresets, which holds zeros, is never copied.
    if (profileIndex < 0 || profileIndex >= kCustomProfile)
        return;
    const QualityPreset& preset = kQualityPresets[static_cast<std::size_t>(profileIndex)];
    settings.VideoKbps = preset.VideoKbps;
    settings.AudioKbps = preset.AudioKbps;
    settings.ChannelsIndex = preset.ChannelsIndex;
}

std::string ProfileSummaryText(const EncodingSettings& settings) {
    return "Custom Quality: Video: " + IntToStr(settings.VideoKbps) +
           " kbps, Audio: " + IntToStr(settings.AudioKbps) + "kbps, " +
           (settings.ChannelsIndex == 0 ? "Mono" : "Stereo");
}

PspVideoKind VideoKindOf(std::int32_t resolutionIndex) {
    // Only index 3 (480 X 272) gives AVC; every other value, out-of-range ones too, gives MPEG-4.
    return resolutionIndex == kAvcResolution ? PspVideoKind::Avc : PspVideoKind::Mpeg4;
}

std::string PspVideoName(std::int32_t number, PspVideoKind kind) {
    // For example, number 30000 of the AVC kind gives MAQ30000.MP4.
    return (kind == PspVideoKind::Avc ? "MAQ" : "M4V") + IntToStr(number) + ".MP4";
}

std::string TakeNextOutputPath(EncodingSettings& settings) {
    // The test never finds a name taken, so NextFileNumber itself is used, or kFirstFileNumber
    // when it lies outside the range, and then it advances by one.
    return TakeNextOutputPath(settings, [](const std::string&) { return false; });
}

EncodingSettings FactorySettings() {
    EncodingSettings settings;
    settings.ProfileIndex = kFactoryProfile;
    settings.ResolutionIndex = kFactoryResolution;
    settings.FrameRateIndex = kFactoryFrameRate;
    settings.ChannelsIndex = kFactoryChannels;
    settings.VideoKbps = kFactoryVideoKbps;
    settings.AudioKbps = kFactoryAudioKbps;
    settings.Volume = kFactoryVolume;
    settings.FileNumberBase = kFactoryFileNumber;
    // Both file numbers start at the same value, so the first output name after a factory reset is
    // numbered 30000.
    settings.NextFileNumber = kFactoryFileNumber;
    return settings;
}

void RepairSettings(EncodingSettings& settings) {
    const EncodingSettings factory = FactorySettings();
    // A member pointer lets one check serve every int32 field: a value outside [low, high] takes
    // the factory value of that same field.
    const auto keep = [&](std::int32_t EncodingSettings::*field, std::int32_t low,
                          std::int32_t high) {
        if (settings.*field < low || settings.*field > high)
            settings.*field = factory.*field;
    };
    // ProfileIndex allows 6 (custom) as well as the preset rows 0..5.
    keep(&EncodingSettings::ProfileIndex, 0, kCustomProfile);
    keep(&EncodingSettings::ResolutionIndex, 0, LastIndex(kResolutionItems));
    keep(&EncodingSettings::FrameRateIndex, 0, LastIndex(kFrameRateItems));
    keep(&EncodingSettings::ChannelsIndex, 0, LastIndex(kChannelsItems));
    keep(&EncodingSettings::VideoKbps, kMinVideoKbps, kMaxVideoKbps);
    keep(&EncodingSettings::AudioKbps, kMinAudioKbps, kMaxAudioKbps);
    keep(&EncodingSettings::Volume, kMinVolume, kMaxVolume);
    keep(&EncodingSettings::FileNumberBase, kFirstFileNumber, kLastFileNumber);
    keep(&EncodingSettings::NextFileNumber, kFirstFileNumber, kLastFileNumber);
}

} // namespace pocketreel
