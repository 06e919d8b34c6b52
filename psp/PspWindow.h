#pragma once

#include "Drives.h"
#include "EncodingSettings.h"
#include "TransferSources.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The PSP transfer window: finds the PSP's video folder on a removable drive, lists the
// videos on both sides and moves or copies the ticked ones with their thumbnails.
class PspWindow : public QDialog {
    Q_OBJECT

public:
    // browseOutputFolder runs the main window's "Browse..." as if its button were pressed.
    PspWindow(pocketreel::EncodingSettings& settings, std::function<void()> browseOutputFolder,
              QWidget* parent = nullptr);

    // Where drives are looked for; the machine's own mount table and sysfs by default.
    void setDriveSource(const pocketreel::DriveSource& source);

    // Looks for the PSP's video folders and, when there is one, shows both sides' videos.
    bool detectPsp();

    void done(int result) override;

protected:
    // Hands one transfer to the file operation with its dialogs; true when it reported an
    // error.
    virtual bool transferFiles(const std::vector<std::string>& sources,
                               const std::string& destination, pocketreel::TransferKind kind);

    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void listVideos(const std::string& folder, QTreeWidget& view);
    void transferCheckedRows(const QTreeWidget& rows, bool toPsp, pocketreel::TransferKind kind);
    std::string selectedPspFolder() const;

    void onBrowseClicked();
    void onDetectClicked();
    void onRefreshTick();

    pocketreel::EncodingSettings& m_settings;
    std::function<void()> m_browseOutputFolder;
    pocketreel::DriveSource m_drives;

    QLineEdit* m_outputFolderEdit = nullptr;
    QComboBox* m_pspFolderBox = nullptr;
    QTreeWidget* m_outputList = nullptr;
    QTreeWidget* m_pspList = nullptr;
    QTimer* m_refreshTimer = nullptr;
};
