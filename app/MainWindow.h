#pragma once

#include "app/AppPaths.h"
#include "app/DialogFolders.h"

#include "core/ConversionList.h"
#include "core/EncodingSettings.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class AddFlow;
class CodecHelpDialog;
class ConversionListModel;
class ConversionListView;
class ConversionRun;
class DropDownBox;
class ListKeeper;
class ProgressDialog;
class PspWindow;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QShortcut;
class QToolButton;
class SettingsDialog;
class TrimBar;
struct AddReport;

namespace pocketreel {
class FilterGraph;
} // namespace pocketreel

// The main window: the conversion list, the preview with its trim bar, the output folder, the
// profile box and the commands. It owns the process-wide EncodingSettings: they are loaded
// when the window is created and saved when it closes. The list itself is a
// ConversionListModel that the list view shows; adding files (AddFlow), converting
// (ConversionRun) and keeping the list across restarts (ListKeeper) are helpers of their own
// that the window drives and hears from.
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
    std::vector<pocketreel::ListRow> rows() const;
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
    // "Convert": converts what the list has not made yet while the progress window is shown.
    void startConversion();
    // True while a conversion's worker has not ended.
    bool isConverting() const;
    // How many rows convert at once: one a core (at most four) unless told otherwise.
    void setParallelRows(int rows);

private:
    // MainWindow.cpp: start-up, showing and closing
    void loadSettings();
    void restoreList();
    void saveSettings();

    // MainWindowList.cpp
    void createListControls();
    void connectListCommands();
    QFileDialog& addDialog();
    void onAddClicked();
    void onRemoveClicked();
    void moveSelectedRow(int step);

    // MainWindowAdd.cpp: what the window shows of an add
    void createAddControls();
    void showReadingProgress(int read, int total);
    void onAddEnded(const AddReport& report);
    void showAddedRowInPreview(std::uint64_t key, bool readable);
    void onAddedRowRendered(std::uint64_t key, const std::string& failure);
    void showRowSpan(int row);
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

    // MainWindowCommands.cpp: "Connect PSP", "Convert" and what the window shows of a run
    void createCommandControls();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AppPaths m_paths;
    pocketreel::EncodingSettings m_settings;
    DialogFolders m_dialogFolders;
    bool m_shownBefore = false;
    // What the start could not do (Config.ini refused, a saved list that could not be read),
    // told once the window shows.
    QStringList m_startProblems;

    SettingsDialog* m_settingsDialog = nullptr;
    ProgressDialog* m_progressDialog = nullptr;
    PspWindow* m_pspWindow = nullptr;
    CodecHelpDialog* m_codecHelpDialog = nullptr;

    // The conversion list, and the helpers that fill, convert and keep it
    ConversionListModel* m_listModel = nullptr;
    ConversionListView* m_conversionList = nullptr;
    AddFlow* m_addFlow = nullptr;
    ConversionRun* m_conversion = nullptr;
    ListKeeper* m_listKeeper = nullptr;

    // The list's commands
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
    QToolButton* m_upButton = nullptr;
    QToolButton* m_downButton = nullptr;
    QMenu* m_listMenu = nullptr;
    QAction* m_removeAction = nullptr;
    QAction* m_addAction = nullptr;
    QFileDialog* m_addDialog = nullptr;
    // Shown over the foot of the list while lengths are read; Escape ends the add.
    QLabel* m_readingLabel = nullptr;
    QShortcut* m_cancelAddShortcut = nullptr;

    // The preview
    pocketreel::FilterGraph* m_previewGraph = nullptr;
    QLabel* m_placeholder = nullptr;
    QToolButton* m_playButton = nullptr;
    QToolButton* m_pauseButton = nullptr;
    TrimBar* m_trimBar = nullptr;
    QLabel* m_timeLabel = nullptr;

    // The output folder and the profile
    QLineEdit* m_outputFolderEdit = nullptr;
    DropDownBox* m_profileBox = nullptr;
    QMetaObject::Connection m_profileBoxWatch;

    QToolButton* m_convertButton = nullptr;
};
