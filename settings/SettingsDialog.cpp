/*
 * Builds a fixed-size modal dialog of absolutely placed controls that edits an encoding settings
 * record, fills the controls from that record each time the program shows it, and writes them back
 * only on OK. Choosing a profile copies that preset's bitrates and channels into their fields.
 * Changing one of those three fields switches the profile list to the custom entry. The
 * connections behind that second rule are dropped while code fills the fields and made again
 * afterwards, so filling from a preset never counts as an edit. Every handler except Cancel is
 * wrapped in ShowingErrors, which the OK handler relies on when it rethrows a save failure.
 */
#include "settings/SettingsDialog.h"

#include "settings/IntegerSpinEdit.h"
#include "widgets/DropDownBox.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"
#include "widgets/WindowPlacement.h"

#include "core/Errors.h"
#include "platform/SettingsFile.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>

#include <utility>

namespace {

// Uses the view's explicit length, so the text need not be null-terminated.
QString ItemText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps the order of items, so a list index equals the item's index in the table it came from.
template <typename Items> QStringList ItemTexts(const Items& items) {
    QStringList texts;
    for (const auto& item : items)
        texts << ItemText(item);
    return texts;
}

// Built in the order of kQualityPresets, so the combo index is the preset index that
// onProfileChanged looks up.
QStringList ProfileItems() {
    QStringList texts;
    for (const pocketreel::QualityPreset& preset : pocketreel::kQualityPresets)
        texts << ItemText(preset.SettingsItem);
    return texts;
}

// Creates a DropDownBox with the given name and geometry, filled with items in their order.
QComboBox* PlaceList(QWidget* parent, const char* name, const QStringList& items,
                     const QRect& geometry) {
    auto* box = PlaceNew<DropDownBox>(parent, name, geometry);
    box->addItems(items);
    // Nothing is shown until the dialog's first showing selects the stored value, so that
    // showing it counts as a change of the shown text.
    box->setCurrentIndex(-1);
    return box;
}

QPushButton* PlaceBottomButton(QWidget* parent, const char* name, const QString& text, int left) {
    // All bottom buttons share the top of 376 and a size of 75x25; only the left edge differs (24,
    // 160 and 248 from createControls).
    auto* button = PlaceNew<QPushButton>(parent, name, {left, 376, 75, 25});
    button->setText(text);
    return button;
}

// Labels run from x=8 up to 8 pixels short of the controls, a width of 136 - 8 - 8 = 120.
constexpr int kControlLeft = 136;
constexpr int kLabelLeft = 8;
constexpr int kLabelGap = 8;

} // namespace

// Only a reference to settings is kept, so that record must outlive the dialog. The flags give a
// title bar without the usual window buttons.
SettingsDialog::SettingsDialog(pocketreel::EncodingSettings& settings, std::string configIni,
                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_settings(settings), m_configIni(std::move(configIni)) {
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(333, 419);
    setModal(true);
    // The controls must exist before the connections below, which take their pointers.
    createControls();
    // This connection lasts for the dialog's life; only the three watches on the encoding values
    // are switched off and on.
    connect(m_profileBox, &QComboBox::currentIndexChanged, this,
            ShowingErrors(this, &SettingsDialog::onProfileChanged));
    connect(m_volumeSlider, &QSlider::valueChanged, this,
            ShowingErrors(this, &SettingsDialog::onVolumeChanged));
    connect(m_defaultButton, &QPushButton::clicked, this,
            ShowingErrors(this, &SettingsDialog::onDefaultClicked));
    connect(m_okButton, &QPushButton::clicked, this,
            ShowingErrors(this, &SettingsDialog::onOkClicked));
    // Cancel closes without touching m_settings, because only onOkClicked writes to it.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Right-aligns the label in the strip left of the control whose top it shares, so its text ends
// next to the control.
QLabel* SettingsDialog::addLabel(const char* name, const QString& text, int controlTop) {
    QLabel* label = PlaceLabel(this, name, text,
                               {kLabelLeft, controlTop, kControlLeft - kLabelGap - kLabelLeft, 20});
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void SettingsDialog::createControls() {
    // Rows sit 40 pixels apart (24, 64 ... 264), and the file number row moves to 312 because the
    // slider is 33 pixels tall.
    m_profileBox = PlaceList(this, "profileBox", ProfileItems(), {kControlLeft, 24, 161, 20});
    m_resolutionBox = PlaceList(this, "resolutionBox", ItemTexts(pocketreel::kResolutionItems),
                                {kControlLeft, 64, 121, 20});
    m_frameRateBox = PlaceList(this, "frameRateBox", ItemTexts(pocketreel::kFrameRateItems),
                               {kControlLeft, 104, 121, 20});
    using pocketreel::kMaxAudioKbps, pocketreel::kMaxVideoKbps, pocketreel::kMinAudioKbps,
        pocketreel::kMinVideoKbps, pocketreel::kFirstFileNumber, pocketreel::kLastFileNumber;
    // The range is fixed here; onOkClicked later clamps typed numbers to it through
    // settleIntoRange.
    m_videoBitrateEdit = Place(new IntegerSpinEdit(kMinVideoKbps, kMaxVideoKbps, this),
                               "videoBitrateEdit", {kControlLeft, 144, 121, 20});
    m_audioBitrateEdit = Place(new IntegerSpinEdit(kMinAudioKbps, kMaxAudioKbps, this),
                               "audioBitrateEdit", {kControlLeft, 184, 121, 20});
    // Wider than the layout's first 120 pixels, into the free room at its right, so that
    // "2 Channels, Stereo" is seen whole.
    m_channelsBox = PlaceList(this, "channelsBox", ItemTexts(pocketreel::kChannelsItems),
                              {kControlLeft, 224, 133, 20});
    m_volumeSlider =
        Place(new QSlider(Qt::Horizontal, this), "volumeSlider", {kControlLeft, 264, 121, 33});
    // The value is read as a percentage by onVolumeChanged and stored as it is in Volume.
    m_volumeSlider->setRange(0, 200);
    m_fileNumberEdit = Place(new IntegerSpinEdit(kFirstFileNumber, kLastFileNumber, this),
                             "fileNumberEdit", {kControlLeft, 312, 121, 20});

    addLabel("profileLabel", QStringLiteral("Profiles:"), 24);
    addLabel("resolutionLabel", QStringLiteral("Resolution:"), 64);
    addLabel("frameRateLabel", QStringLiteral("Framerate:"), 104);
    addLabel("videoBitrateLabel", QStringLiteral("Video Quality:"), 144);
    addLabel("audioBitrateLabel", QStringLiteral("Audio Quality:"), 184);
    addLabel("channelsLabel", QStringLiteral("Channels:"), 224);
    // Kept, because onVolumeChanged rewrites this label's text with the slider value.
    m_volumeLabel = addLabel("volumeLabel", QStringLiteral("Volume:"), 264);
    addLabel("fileNumberLabel", QStringLiteral("Video File Number:"), 312);
    // Each unit label sits 8 pixels right of its 121-pixel bitrate edit, at x = 136 + 121 + 8 =
    // 265.
    for (const auto& [name, top] :
         {std::pair{"videoBitrateUnit", 144}, std::pair{"audioBitrateUnit", 184}})
        PlaceLabel(this, name, QStringLiteral("KBPS"),
                   {kControlLeft + 121 + kLabelGap, top, 40, 20});

    auto* separator = PlaceNew<QFrame>(this, "buttonSeparator", {8, 360, 313, 2});
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    m_defaultButton = PlaceBottomButton(this, "defaultButton", QStringLiteral("Default"), 24);
    m_okButton = PlaceBottomButton(this, "okButton", QStringLiteral("OK"), 160);
    m_cancelButton = PlaceBottomButton(this, "cancelButton", QStringLiteral("Cancel"), 248);
    // As the default button, OK is what Enter presses.
    m_okButton->setDefault(true);
}

// Spontaneous shows come from the window system, for example when a minimized window is restored.
// Only a show made by the program recentres the dialog and reloads the stored values, so such
// events do not wipe out what has been typed.
void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CenterOnScreen(this);
    showSettings();
}

void SettingsDialog::watchEncodingValues() {
    // A Connection tests true while it is set, and all three are set together, so the first one
    // tells whether watching is already on.
    if (m_encodingValueWatches[0])
        return;
    m_encodingValueWatches[0] =
        connect(m_videoBitrateEdit, &IntegerSpinEdit::valueChanged, this,
                ShowingErrors(this, &SettingsDialog::onEncodingValueEdited));
    m_encodingValueWatches[1] =
        connect(m_audioBitrateEdit, &IntegerSpinEdit::valueChanged, this,
                ShowingErrors(this, &SettingsDialog::onEncodingValueEdited));
    m_encodingValueWatches[2] =
        connect(m_channelsBox, &QComboBox::currentIndexChanged, this,
                ShowingErrors(this, &SettingsDialog::onEncodingValueEdited));
}

void SettingsDialog::unwatchEncodingValues() {
    // Disconnecting an empty Connection does nothing. The handles are then cleared so that
    // watchEncodingValues reads the watches as off.
    for (QMetaObject::Connection& connection : m_encodingValueWatches)
        disconnect(connection);
    for (QMetaObject::Connection& connection : m_encodingValueWatches)
        connection = {};
}

// Selecting the stored profile may run onProfileChanged, which switches the watch back on:
// stored bitrates or channels that differ from that profile's then turn it into the custom one.
void SettingsDialog::showSettings() {
    unwatchEncodingValues();
    m_profileBox->setCurrentIndex(m_settings.ProfileIndex);
    m_resolutionBox->setCurrentIndex(m_settings.ResolutionIndex);
    m_frameRateBox->setCurrentIndex(m_settings.FrameRateIndex);
    // These stored values overwrite whatever the profile change put into the fields.
    m_channelsBox->setCurrentIndex(m_settings.ChannelsIndex);
    m_videoBitrateEdit->setText(QString::number(m_settings.VideoKbps));
    m_audioBitrateEdit->setText(QString::number(m_settings.AudioKbps));
    m_volumeSlider->setValue(m_settings.Volume);
    m_fileNumberEdit->setText(QString::number(m_settings.FileNumberBase));
    // The watches end up on whether or not onProfileChanged ran, because a second call to
    // watchEncodingValues does nothing.
    watchEncodingValues();
}

void SettingsDialog::onProfileChanged() {
    unwatchEncodingValues();
    const int index = m_profileBox->currentIndex();
    // Only preset indices below kCustomProfile fill the fields. Nothing selected (-1) or the
    // custom entry leaves the values in the fields as they are.
    if (index >= 0 && index < pocketreel::kCustomProfile) {
        const pocketreel::QualityPreset& preset = pocketreel::kQualityPresets[std::size_t(index)];
        m_videoBitrateEdit->setText(QString::number(preset.VideoKbps));
        m_audioBitrateEdit->setText(QString::number(preset.AudioKbps));
        m_channelsBox->setCurrentIndex(preset.ChannelsIndex);
    }
    // Watching starts again only after the three fields hold the preset's values.
    watchEncodingValues();
}

void SettingsDialog::onEncodingValueEdited() {
    // Once custom is selected, later edits do nothing here. Switching to it runs onProfileChanged,
    // which leaves the fields alone for the custom index.
    if (m_profileBox->currentIndex() != pocketreel::kCustomProfile)
        m_profileBox->setCurrentIndex(pocketreel::kCustomProfile);
}

void SettingsDialog::onVolumeChanged() {
    // For example, a slider value of 150 gives "Volume: 150%".
    m_volumeLabel->setText(QStringLiteral("Volume: %1%").arg(m_volumeSlider->value()));
}

void SettingsDialog::onDefaultClicked() {
    unwatchEncodingValues();
    m_profileBox->setCurrentIndex(pocketreel::kFactoryProfile);
    // Called directly because setCurrentIndex emits no signal when the factory profile is already
    // selected. onProfileChanged ends by watching again, and the steps after it touch only
    // controls that are not watched.
    onProfileChanged();
    m_resolutionBox->setCurrentIndex(pocketreel::kFactoryResolution);
    m_frameRateBox->setCurrentIndex(pocketreel::kFactoryFrameRate);
    m_volumeSlider->setValue(pocketreel::kFactoryVolume);
    // The file number goes back to the stored base, not to a factory value.
    m_fileNumberEdit->setText(QString::number(m_settings.FileNumberBase));
    // When this is emitted, this handler has not changed m_settings.
    emit defaultsRestored();
    watchEncodingValues();
}

// Every number is checked before anything is applied: a field that is no number is reported
// and the dialog stays open on it, so the settings never end up half changed. A number
// beyond a field's range takes the nearer end, as leaving the field does.
void SettingsDialog::onOkClicked() {
    // Fields are checked in this order. Only the first one that is not a number gets the focus,
    // and the fields after it are not clamped.
    for (IntegerSpinEdit* field : {m_videoBitrateEdit, m_audioBitrateEdit, m_fileNumberEdit}) {
        field->settleIntoRange();
        // An empty value means the text is not a number. ConvertError is built from that text for
        // the message.
        if (!field->value()) {
            ShowException(pocketreel::ConvertError(field->text().toStdString()));
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    // The combos hold the stored indices from showSettings, or whatever the user picked after
    // that.
    m_settings.ProfileIndex = m_profileBox->currentIndex();
    m_settings.ResolutionIndex = m_resolutionBox->currentIndex();
    m_settings.FrameRateIndex = m_frameRateBox->currentIndex();
    m_settings.ChannelsIndex = m_channelsBox->currentIndex();
    m_settings.VideoKbps = *m_videoBitrateEdit->value();
    m_settings.AudioKbps = *m_audioBitrateEdit->value();
    m_settings.Volume = m_volumeSlider->value();
    m_settings.FileNumberBase = *m_fileNumberEdit->value();
    // The next file number starts again from the base on every OK, even when the base is
    // unchanged.
    m_settings.NextFileNumber = m_settings.FileNumberBase;
    // The main window numbers its rows anew and shows the profile just confirmed.
    emit settingsApplied();
    // The values are applied even when Config.ini cannot be written; the error is shown and
    // the dialog closes as it would have.
    try {
        pocketreel::SaveSettings(m_settings, m_configIni);
    } catch (...) {
        // The dialog closes before the rethrow, because the throw leaves the function and would
        // skip the accept below.
        accept();
        throw;
    }
    accept();
}
