#pragma once

#include "core/EncodingSettings.h"

#include <QDialog>
#include <QMetaObject>

#include <string>

class IntegerSpinEdit;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// The settings dialog, shown modally from "Setting..." and for a custom profile. It edits its
// own controls only; the settings change on "OK" (and "Default" moves the next file number).
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    // settings: the program's one settings record, saved to configIni on "OK".
    SettingsDialog(pocketreel::EncodingSettings& settings, std::string configIni,
                   QWidget* parent = nullptr);

signals:
    // "Default" has put the factory values in; the next file number must follow the base.
    void defaultsRestored();
    // "OK" has put the dialog's values into the settings; they are saved right after.
    void settingsApplied();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    QLabel* addLabel(const char* name, const QString& text, int controlTop);

    void showSettings();
    void onProfileChanged();
    void onEncodingValueEdited();
    void onVolumeChanged();
    void onDefaultClicked();
    void onOkClicked();

    // onEncodingValueEdited is switched off and on around code that fills the three fields it
    // watches, exactly as often as the dialog's rules say; watching twice keeps one connection.
    void watchEncodingValues();
    void unwatchEncodingValues();

    pocketreel::EncodingSettings& m_settings;
    std::string m_configIni;

    QComboBox* m_profileBox = nullptr;
    QComboBox* m_resolutionBox = nullptr;
    QComboBox* m_frameRateBox = nullptr;
    IntegerSpinEdit* m_videoBitrateEdit = nullptr;
    IntegerSpinEdit* m_audioBitrateEdit = nullptr;
    QComboBox* m_channelsBox = nullptr;
    QSlider* m_volumeSlider = nullptr;
    QLabel* m_volumeLabel = nullptr;
    IntegerSpinEdit* m_fileNumberEdit = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QMetaObject::Connection m_encodingValueWatches[3];
};
