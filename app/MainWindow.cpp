#include "app/MainWindow.h"

#include "app/AddFlow.h"
#include "app/CodecHelpDialog.h"
#include "app/ConversionListModel.h"
#include "app/ConversionRun.h"
#include "app/ListKeeper.h"
#include "convert/ProgressDialog.h"
#include "preview/TrimBar.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/WindowPlacement.h"

#include "platform/EncoderTools.h"
#include "platform/Folders.h"
#include "platform/SettingsFile.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

} // namespace

MainWindow::MainWindow(const AppPaths& paths, QWidget* parent)
    : QWidget(parent, kMainWindowFlags), m_paths(paths) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("PocketReel"));
    setFixedSize(786, 566);
    setAttribute(Qt::WA_StyledBackground);
    m_listModel = new ConversionListModel(this);
    m_listKeeper = new ListKeeper(*m_listModel, m_paths.ListFile, this);
    m_conversion = new ConversionRun(*m_listModel, {m_paths.TempFolder, m_paths.TraceFile}, this);
    createListControls();
    createPreviewControls();
    createOutputControls();
    createCommandControls();
    createAddControls();
    connectListCommands();
    connectPreviewCommands();
    createShortcuts();
    loadSettings();
    restoreList();
}

// Running chains are ended first, so closing the program never waits for an encode; the list
// is saved before its model goes with the window's children.
MainWindow::~MainWindow() {
    m_conversion->cancel();
    m_listKeeper->saveNow();
}

void MainWindow::setDialogs(SettingsDialog* settingsDialog, ProgressDialog* progressDialog,
                            PspWindow* pspWindow, CodecHelpDialog* codecHelpDialog) {
    m_settingsDialog = settingsDialog;
    m_progressDialog = progressDialog;
    m_pspWindow = pspWindow;
    m_codecHelpDialog = codecHelpDialog;
    m_conversion->setProgressDialog(progressDialog);
    connect(m_settingsDialog, &SettingsDialog::settingsApplied, this,
            &MainWindow::onSettingsApplied);
    connect(m_settingsDialog, &SettingsDialog::defaultsRestored, this,
            &MainWindow::onDefaultsRestored);
    connect(m_progressDialog, &ProgressDialog::cancelRequested, m_conversion,
            &ConversionRun::cancel);
    connect(m_progressDialog, &ProgressDialog::copyToPspRequested, this,
            ShowingErrors(this, &MainWindow::connectPsp));
}

void MainWindow::loadSettings() {
    pocketreel::PrepareEncoderTools(m_paths.ExecutableFolder);
    // Told once the window is on the screen, so the message shows over it.
    if (const auto refusal = pocketreel::WhyConfigIniIsRefused(m_paths.ConfigIni))
        m_startProblems << QString::fromStdString(*refusal);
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

// The list of the last run comes back as it was left; nothing starts converting by itself.
// A row whose length was still being read has it read again.
void MainWindow::restoreList() {
    const QString problem = m_listKeeper->restore();
    if (!problem.isEmpty())
        m_startProblems << problem;
    m_addFlow->readMissingLengths();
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
            for (const QString& problem : std::exchange(m_startProblems, {}))
                ShowErrorMessage(this, problem);
        });
    }
    showProfile();
}

// The event stays accepted when saving fails: the error is shown and the program still ends,
// so a Config.ini that cannot be written never keeps the user from quitting.
void MainWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    RunShowingErrors([this] { saveSettings(); });
    m_listKeeper->saveNow();
}

void MainWindow::saveSettings() {
    pocketreel::SaveSettings(m_settings, m_paths.ConfigIni);
    pocketreel::SaveOutputFolder(m_settings, m_paths.ConfigIni);
    m_dialogFolders.Save(m_paths.ConfigIni);
}

std::vector<pocketreel::ListRow> MainWindow::rows() const {
    return m_listModel->list().Rows();
}
