#pragma once

#include <QDialog>
#include <QMetaObject>

class IntegerEdit;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class TForm1;

// The settings dialog, shown modally from "Setting..." and for a custom profile. It edits its
// own controls only; the settings change on "OK" (and "Default" moves the next file number).
class TSettingForm : public QDialog {
    Q_OBJECT

public:
    explicit TSettingForm(QWidget* parent = nullptr);

    // The main window whose settings, profile box and conversion list the dialog works on.
    TForm1* MainForm = nullptr;

    QComboBox* ComboBox1 = nullptr; // profile
    QComboBox* ComboBox2 = nullptr; // picture size
    QComboBox* ComboBox3 = nullptr; // frame rate
    IntegerEdit* Edit1 = nullptr;   // video bitrate
    IntegerEdit* Edit2 = nullptr;   // audio bitrate
    QComboBox* ComboBox4 = nullptr; // channels
    QSlider* TrackBar1 = nullptr;   // volume
    QLabel* Label7 = nullptr;
    IntegerEdit* Edit3 = nullptr; // video file number
    QFrame* Bevel1 = nullptr;
    QPushButton* Button3 = nullptr; // "Default"
    QPushButton* Button1 = nullptr; // "OK"
    QPushButton* Button2 = nullptr; // "Cancel"

    void FormShow();
    void ComboBox1Change();
    void Edit1Change();
    void TrackBar1Change();
    void Button3Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    QLabel* AddLabel(const QString& name, const QString& text, int controlTop);

    // Edit1Change is switched off and on around code that fills the three fields it watches,
    // exactly as often as the dialog's rules say; attaching twice keeps one connection.
    void AttachEdit1Change();
    void DetachEdit1Change();

    QMetaObject::Connection m_edit1Change[3];
};
