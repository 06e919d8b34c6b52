#pragma once

#include "app/AppPaths.h"
#include "app/DialogFolders.h"

#include "ConversionJob.h"
#include "EncodingSettings.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CodecHelpDialog;
class ConversionListView;
class ConversionWorker;
class DropDownBox;
class LengthReader;
class ProgressDialog;
class PspWindow;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QShortcut;
class QTimer;
class QToolButton;
class SettingsDialog;
class TrimBar;
struct ConversionSummary;
struct RowResult;

namespace pocketreel {
class FilterGraph;
class ListProgress;
struct MediaLength;
} // namespace pocketreel

// The main window: the conversion list, the preview with its trim bar, the output folder, the
// profile box and the commands. It owns the process-wide EncodingSettings: they are loaded
// when the window is created and saved when it closes.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(const AppPaths& paths, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The windows this one opens, created after it.
    void setDialogs(SettingsDialog* settingsDialog, ProgressDialog* progressDialog,
                    PspWindow* pspWindow, CodecHelpDialog* codecHelpDialog);

    // The one settings record the other windows work on.
    pocketreel::EncodingSettings& settings() { return m_settings; }
    const AppPaths& paths() const { return m_paths; }

    // The rows of the conversion list, top to bottom.
    std::vector<pocketreel::ConversionJob> jobs() const;
    // Appends one row per file at once, in order, as "Add" does with the files chosen in its
    // dialog; files and folders dropped on the list take the same way, and a folder adds the
    // video files directly inside it. Each row's End Time reads "--:--:--" until its length has
    // been read on another thread; files that cannot be read are reported together once the
    // add is over. Paths are bytes (a name need not be UTF-8).
    void addFiles(const std::vector<std::string>& paths);
    // The same for paths as Qt spells them.
    void addFiles(const QStringList& files);
    // True while lengths of added rows are still being read.
    bool isReadingLengths() const;
    // True while the row selected by an add is still on its way into the preview.
    bool isLoadingPreview() const;
    // "Browse...": also run by the PSP window's own "Browse".
    void browseOutputFolder();
    // "Connect PSP": also run by the progress window's "Copy to PSP".
    void connectPsp();
    // "Convert": converts the list while the progress window is shown.
    void startConversion();
    // True while a conversion's worker has not ended.
    bool isConverting() const;
    // How many rows convert at once: one a core (at most four) unless told otherwise.
    void setParallelRows(int rows) { m_parallelRows = rows; }

private:
    // MainWindow.cpp: start-up, showing and closing
    void loadSettings();
    void saveSettings();
    void stopConversion();

    // MainWindowList.cpp
    void createListControls();
    void connectListCommands();
    QFileDialog& addDialog();
    void onAddClicked();
    void onRemoveClicked();
    void moveSelectedRow(int step);

    // MainWindowAdd.cpp: adding files, their lengths read on other threads
    void createAddControls();
    void onLengthRead(std::uint64_t key, const pocketreel::MediaLength& length);
    void showReadingProgress();
    void endAdd();
    void cancelAdd();
    void previewAddedRow(int row, bool readable);
    void onPlayerTried();
    void showAddedRowInPreview(int row, bool readable);
    void onAddedRowRendered(std::uint64_t key, const std::string& failure);
    void showAddedRowSpan(int row);
    // "Convert" while lengths are being read waits for them, the progress window saying so;
    // false when the user cancelled the wait.
    bool waitForRowLengths();

    // MainWindowPreview.cpp
    void createPreviewControls();
    void connectPreviewCommands();
    bool previewHoldsVideo() const;
    void showPlaceholderPicture();
    void onRowClicked();
    void onPlayClicked();
    void onPauseClicked();
    void onTrimReleased();
    void onTrimPositionShown(const QString& time);

    // MainWindowOutput.cpp: the output folder, the profile box and "Setting..."
    void createOutputControls();
    void connectOutputCommands();
    void showOutputFolder();
    // Puts ProfileIndex into the profile box without running onProfileChanged; the custom
    // profile is shown by its summary.
    void showProfile();
    void watchProfileBox();
    void unwatchProfileBox();
    void onProfileChanged();
    void onSettingsApplied();
    void onDefaultsRestored();

    // MainWindowKeyboard.cpp: the keys, and the names and tooltips that tell of them
    void createShortcuts();

    // MainWindowCommands.cpp: "Connect PSP", "Convert" and the conversion's progress
    void createCommandControls();
    void connectCommands();
    void onRowStarted(int row);
    void onRowProgressed(int row, double rowFraction);
    void onRowFinished(int row, const RowResult& result);
    void onConversionFinished(const ConversionSummary& summary);
    void onProgressTick();
    void showProgress();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AppPaths m_paths;
    pocketreel::EncodingSettings m_settings;
    DialogFolders m_dialogFolders;
    bool m_shownBefore = false;
    // Why Config.ini could not be used, told once the window shows; empty when it could.
    QString m_settingsRefusal;

    SettingsDialog* m_settingsDialog = nullptr;
    ProgressDialog* m_progressDialog = nullptr;
    PspWindow* m_pspWindow = nullptr;
    CodecHelpDialog* m_codecHelpDialog = nullptr;

    // The conversion list
    ConversionListView* m_conversionList = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QToolButton* m_upButton = nullptr;
    QToolButton* m_downButton = nullptr;
    QMenu* m_listMenu = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_addAction = nullptr;
    QFileDialog* m_addDialog = nullptr;

    // Adding files: lengths being read, and what the add will report once it is over
    LengthReader* m_lengthReader = nullptr;
    QLabel* m_readingLabel = nullptr;
    QShortcut* m_cancelAddShortcut = nullptr;
    std::uint64_t m_lastRowKey = 0;
    std::set<std::uint64_t> m_unreadRows;
    int m_addTotal = 0;
    int m_addRead = 0;
    QStringList m_addRefusals;
    // By row key, so they are named in the order they were added.
    std::map<std::uint64_t, std::string> m_unreadableFiles;
    // The row the preview takes once its length is known; 0 once the user chose a row.
    std::uint64_t m_previewRowKey = 0;
    bool m_previewRowReadable = false;
    // The preview's player has been made on a reader's thread and handed to the preview (or
    // could not be made there).
    bool m_playerTried = false;
    // The row of an add that waits for that player before it goes into the preview.
    std::uint64_t m_previewWaitingKey = 0;
    bool m_previewWaitingReadable = false;
    bool m_waitingToConvert = false;

    // The preview
    pocketreel::FilterGraph* m_previewGraph = nullptr;
    QLabel* m_placeholder = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_pauseButton = nullptr;
    TrimBar* m_trimBar = nullptr;
    QLabel* m_timeLabel = nullptr;

    // The output folder and the profile
    QLineEdit* m_outputFolderEdit = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_settingsButton = nullptr;
    DropDownBox* m_profileBox = nullptr;
    QMetaObject::Connection m_profileBoxWatch;

    // The commands and the running conversion
    QToolButton* m_connectPspButton = nullptr;
    QToolButton* m_convertButton = nullptr;
    QTimer* m_progressTimer = nullptr;
    // The worker of the latest conversion; none before the first.
    std::unique_ptr<ConversionWorker> m_worker;
    std::unique_ptr<pocketreel::ListProgress> m_listProgress;
    QElapsedTimer m_conversionClock;
    int m_parallelRows = 1;
};
