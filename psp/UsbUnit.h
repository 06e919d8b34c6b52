#pragma once

#include "Drives.h"
#include "EncodingSettings.h"
#include "TransferSources.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The PSP transfer window: finds the PSP's video folder on a removable drive, lists the
// videos on both sides and moves or copies the ticked ones with their thumbnails.
class TUsbForm : public QDialog {
    Q_OBJECT

public:
    // browseOutputFolder runs the main window's "Browse..." as if its button were pressed.
    TUsbForm(pocketreel::EncodingSettings& settings, std::function<void()> browseOutputFolder,
             QWidget* parent = nullptr);

    // Where drives are looked for; the machine's own mount table and sysfs by default.
    void SetDriveSource(const pocketreel::DriveSource& source);

    bool DetectPsp();
    void ListVideos(const std::string& folder, QTreeWidget& view);
    // Hands one transfer to the desktop's file operation; true when it reported an error.
    virtual bool ShellTransfer(const std::vector<std::string>& sources,
                               const std::string& destination, pocketreel::TransferKind kind);

    void spSkinButton1Click();
    void spSkinButton2Click();
    void spSkinButton3Click();
    void spSkinButton4Click();
    void spSkinButton6Click();
    void spSkinButton7Click();
    void FormShow();
    void FormClose();
    void Timer1Timer();

    void done(int result) override;

    QLabel* spSkinStdLabel1;
    QLineEdit* spSkinEdit1;
    QPushButton* spSkinButton6;
    QPushButton* spSkinButton7;
    QLabel* spSkinStdLabel3;
    QComboBox* ComboBox1;
    QFrame* spSkinPanel1;
    QTreeWidget* ListView1;
    QFrame* spSkinPanel2;
    QTreeWidget* ListView2;
    QPushButton* spSkinButton1;
    QPushButton* spSkinButton2;
    QPushButton* spSkinButton3;
    QPushButton* spSkinButton4;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void TransferRows(const QTreeWidget& rows, bool toPsp, pocketreel::TransferKind kind);
    std::string SelectedPspFolder() const;

    pocketreel::EncodingSettings& m_settings;
    std::function<void()> m_browseOutputFolder;
    pocketreel::DriveSource m_drives;
};
