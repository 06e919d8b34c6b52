#include "EncodingSettings.h"

#include "IntegerText.h"

namespace pocketreel {

void ApplyQualityPreset(EncodingSettings& settings, int profileIndex) {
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

std::string PspVideoName(std::int32_t number) {
    return "M4V" + IntToStr(number) + ".MP4";
}

std::string TakeNextOutputPath(EncodingSettings& settings) {
    std::string path = settings.OutputFolder + PspVideoName(settings.NextFileNumber);
    ++settings.NextFileNumber;
    return path;
}

} // namespace pocketreel
