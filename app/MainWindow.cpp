#include "app/MainWindow.h"

#include "app/CodecHelpDialog.h"
#include "convert/ConversionWorker.h"
#include "convert/ProgressDialog.h"
#include "preview/TrimBar.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/WindowPlacement.h"

#include "EncoderTools.h"
#include "Folders.h"
#include "ListProgress.h"
#include "SettingsFile.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

MainWindow::MainWindow(const AppPaths& paths, QWidget* parent)
    : QWidget(parent, kMainWindowFlags), m_paths(paths),
      m_parallelRows(ParallelRowsForThisMachine()) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("PocketReel"));
    setFixedSize(786, 566);
    setAttribute(Qt::WA_StyledBackground);
    createListControls();
    createPreviewControls();
    createOutputControls();
    createCommandControls();
    createAddControls();
    connectOutputCommands();
    connectListCommands();
    connectPreviewCommands();
    connectCommands();
    createShortcuts();
    loadSettings();
}

MainWindow::~MainWindow() {
    stopConversion();
}

void MainWindow::setDialogs(SettingsDialog* settingsDialog, ProgressDialog* progressDialog,
                            PspWindow* pspWindow, CodecHelpDialog* codecHelpDialog) {
    m_settingsDialog = settingsDialog;
    m_progressDialog = progressDialog;
    m_pspWindow = pspWindow;
    m_codecHelpDialog = codecHelpDialog;
    connect(m_settingsDialog, &SettingsDialog::settingsApplied, this,
            &MainWindow::onSettingsApplied);
    connect(m_settingsDialog, &SettingsDialog::defaultsRestored, this,
            &MainWindow::onDefaultsRestored);
    connect(m_progressDialog, &ProgressDialog::cancelRequested, this, [this] {
        if (m_worker)
            m_worker->cancel();
    });
    connect(m_progressDialog, &ProgressDialog::copyToPspRequested, this,
            ShowingErrors(this, &MainWindow::connectPsp));
}

void MainWindow::loadSettings() {
    pocketreel::PrepareEncoderTools(m_paths.ExecutableFolder);
    // Told once the window is on the screen, so the message shows over it.
    m_settingsRefusal = QString::fromStdString(
        pocketreel::WhyConfigIniIsRefused(m_paths.ConfigIni).value_or(std::string()));
    // A value that is no number is reported and reads as 0; the program still starts.
    for (const pocketreel::ConvertError& problem :
         pocketreel::LoadSettings(m_settings, m_paths.ConfigIni))
        ShowException(problem);
    m_settings.OutputFolder =
        pocketreel::SettleOutputFolder(m_paths.ConfigIni, m_paths.DefaultOutputFolder);
    showOutputFolder();
    m_dialogFolders = DialogFolders::Load(m_paths.ConfigIni);
    m_trimBar->reset();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A restore from the task bar is spontaneous: it is no new showing of the window.
    if (event->spontaneous())
        return;
    if (!m_shownBefore) {
        m_shownBefore = true;
        CenterOnScreen(this);
        QTimer::singleShot(0, this, [this] {
            showPlaceholderPicture();
            if (!m_settingsRefusal.isEmpty())
                ShowErrorMessage(this, m_settingsRefusal);
        });
    }
    showProfile();
}

// The event stays accepted when saving fails: the error is shown and the program still ends,
// so a Config.ini that cannot be written never keeps the user from quitting.
void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    RunShowingErrors([this] { saveSettings(); });
}

void MainWindow::saveSettings() {
    pocketreel::SaveSettings(m_settings, m_paths.ConfigIni);
    pocketreel::SaveOutputFolder(m_settings, m_paths.ConfigIni);
    m_dialogFolders.Save(m_paths.ConfigIni);
}
