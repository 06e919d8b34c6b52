#pragma once

#include "Drives.h"
#include "EncodingSettings.h"
#include "MountTableWatch.h"
#include "TransferSources.h"
#include "WatchedFolder.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class VideoDetailsCache;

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

    // Looks for the PSP's video folders afresh and, when there is one, shows both sides'
    // videos as they are now.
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
    // The refresh: the drives are scanned again only when the mount table changed, and a
    // folder is read again only where a change was reported in it.
    bool refresh();
    // Shows the folders in the box, keeping the chosen one when it is still there (else the
    // first); true when they differ from what it showed.
    bool showPspFolders(const QStringList& folders);
    // Lists a folder's videos when it may have changed; true when it was looked at again.
    bool listVideos(const std::string& folder, pocketreel::WatchedFolder& videos,
                    QTreeWidget& view);
    // The next refresh reads both folders in full and cleans them again.
    void forgetListedFolders();
    // Gives the rows of both lists the thumbnails and tooltips read so far.
    void showVideoDetails();
    // The PSP folder box's tip: the room left on the PSP and its size.
    void showPspSpace();
    void transferCheckedRows(const QTreeWidget& rows, bool toPsp, pocketreel::TransferKind kind);
    std::string selectedPspFolder() const;

    void onBrowseClicked();
    void onDetectClicked();
    void onRefreshTick();

    pocketreel::EncodingSettings& m_settings;
    std::function<void()> m_browseOutputFolder;
    pocketreel::DriveSource m_drives;
    pocketreel::MountTableWatch m_mountTable;
    pocketreel::WatchedFolder m_outputVideos;
    pocketreel::WatchedFolder m_pspVideos;
    std::set<std::string> m_cleanedFolders;
    std::map<const QTreeWidget*, std::string> m_listedFolders; // what each list shows
    VideoDetailsCache* m_videoDetails = nullptr;
    bool m_videoDetailsDue = false;

    QLineEdit* m_outputFolderEdit = nullptr;
    QComboBox* m_pspFolderBox = nullptr;
    QTreeWidget* m_outputList = nullptr;
    QTreeWidget* m_pspList = nullptr;
    QTimer* m_refreshTimer = nullptr;
};
