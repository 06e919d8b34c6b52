#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel {

// The one set of encoding settings that applies to every row of the conversion list.
struct EncodingSettings {
    std::int32_t ProfileIndex = 0;    // 0..5 a QualityPreset row, 6 custom
    std::int32_t ResolutionIndex = 0; // 320x240, 368x208, 400x192 (MPEG-4), 480x272 (AVC)
    std::int32_t FrameRateIndex = 0;  // 14.985, 29.97
    std::int32_t ChannelsIndex = 0;   // mono, stereo
    std::int32_t VideoKbps = 0;
    std::int32_t AudioKbps = 0;
    std::int32_t Volume = 0; // percent, 0..200
    std::int32_t FileNumberBase = 0;
    std::int32_t NextFileNumber = 0;
    std::string OutputFolder; // always ends with the path separator after start-up

    bool operator==(const EncodingSettings&) const = default;
};

struct QualityPreset {
    std::string_view SettingsItem; // the settings dialog's profile box
    std::string_view MainItem;     // the main window's profile box
    std::int32_t VideoKbps;
    std::int32_t AudioKbps;
    std::int32_t ChannelsIndex;
};

inline constexpr int kCustomProfile = 6;

// Row 6 (custom) carries no values; its MainItem is the text before any summary replaces it.
inline constexpr std::array<QualityPreset, 7> kQualityPresets{{
    {"Low Quality", "Low Quality: Video: 150 kbps, Audio: 16 kbps, Mono", 150, 16, 0},
    {"Acceptable Quality", "Acceptable Quality: Video: 300 kbps, Audio: 32k bps, Mono", 300, 32, 0},
    {"Normal Quality", "Normal Quality: Video: 450 kbps, Audio: 48 kbps, Stereo", 450, 48, 1},
    {"Medium Quality", "Medium Quality: Video: 600 kbps, Audio: 64 kbps, Stereo", 600, 64, 1},
    {"High Quality", "High Quality: Video: 800 kbps, Audio: 96 kbps, Stereo", 800, 96, 1},
    {"Superb Quality", "Superb Quality: Video: 1000 kbps, Audio: 128 kbps, Stereo", 1000, 128, 1},
    {"Custom Quality", "Custom Quality...", 0, 0, 0},
}};

inline constexpr std::array<std::string_view, 4> kResolutionItems{"320 X 240", "368 X 208",
                                                                  "400 X 192", "480 X 272 (AVC)"};
// The picture size coded as H.264 (AVC) for the PSP's MP_ROOT/100ANV01; the others are
// MPEG-4 Simple Profile for MP_ROOT/100MNV01.
inline constexpr int kAvcResolution = 3;
inline constexpr std::array<std::string_view, 2> kFrameRateItems{"14.985", "29.97"};
inline constexpr std::array<std::string_view, 2> kChannelsItems{"1 Channels, Mono",
                                                                "2 Channels, Stereo"};

// Factory values the settings dialog's "Default" puts in (profile "Normal Quality"), and
// what a value missing from Config.ini or damaged in it takes (the factory Config.ini holds
// the same values).
inline constexpr int kFactoryProfile = 2;
inline constexpr int kFactoryResolution = 0;
inline constexpr int kFactoryFrameRate = 1;
inline constexpr int kFactoryVolume = 100;
inline constexpr int kFactoryChannels = kQualityPresets[kFactoryProfile].ChannelsIndex;
inline constexpr int kFactoryVideoKbps = kQualityPresets[kFactoryProfile].VideoKbps;
inline constexpr int kFactoryAudioKbps = kQualityPresets[kFactoryProfile].AudioKbps;
inline constexpr int kFactoryFileNumber = 30000;

// What the settings can hold; the settings dialog's controls offer exactly these ranges.
//
// Bit rates: 1 kbit/s is the least an encoder can be asked for (0 asks for nothing and
// gives a broken or silent stream). 20000 kbit/s for the picture is beyond every MPEG-4
// Simple Profile level (8000 kbit/s at most) and not far below the uncompressed picture
// itself (about 27600 kbit/s at 400x192, 29.97 frames/s), so nothing above it buys
// anything; the PSP plays far less. 320 kbit/s is the highest common AAC and MP3 rate, and
// more than AAC can spend on two channels at 24000 samples/s (about 288 kbit/s).
inline constexpr int kMinVideoKbps = 1;
inline constexpr int kMaxVideoKbps = 20000;
inline constexpr int kMinAudioKbps = 1;
inline constexpr int kMaxAudioKbps = 320;
inline constexpr int kMinVolume = 0; // percent
inline constexpr int kMaxVolume = 200;
// A PSP shows a video file named M4V or MAQ plus at most five digits.
inline constexpr int kFirstFileNumber = 0;
inline constexpr int kLastFileNumber = 99999;

// Every field at its factory value; the output folder empty.
EncodingSettings FactorySettings();

// Puts every field that lies outside its range back to its factory value: the indexes
// outside their tables, bit rates and volume outside the bounds above, file numbers a PSP
// file name cannot carry. Such a value never comes from the controls, so it is damage.
void RepairSettings(EncodingSettings& settings);

// Copies a preset row's bitrates and channels (rows 0..5); other indexes change nothing.
void ApplyQualityPreset(EncodingSettings& settings, int profileIndex);

// "Custom Quality: Video: 450 kbps, Audio: 48kbps, Stereo" (no blank before the second kbps).
std::string ProfileSummaryText(const EncodingSettings& settings);

// The two kinds of video a PSP plays from its memory stick, each named and kept its own way.
enum class PspVideoKind {
    Mpeg4, // M4V<n>.MP4 in MP_ROOT/100MNV01
    Avc,   // MAQ<n>.MP4 in MP_ROOT/100ANV01
};

// What a row converts to at that picture size.
PspVideoKind VideoKindOf(std::int32_t resolutionIndex);

// The file name of a PSP video: "M4V" (or "MAQ") + number + ".MP4".
std::string PspVideoName(std::int32_t number, PspVideoKind kind = PspVideoKind::Mpeg4);

// OutputFolder + PspVideoName(NextFileNumber) of the kind the picture size makes, then
// NextFileNumber advances by one (after
// kLastFileNumber it wraps to kFirstFileNumber). Checks no file: see FileNumbering.h for the
// form that skips numbers already taken.
std::string TakeNextOutputPath(EncodingSettings& settings);

} // namespace pocketreel
