// The output folder with "Browse...", the profile box and "Setting...".

#include "app/MainWindow.h"

#include "app/ConversionListModel.h"
#include "app/FileNameBytes.h"
#include "app/NextWindowCentering.h"
#include "settings/SettingsDialog.h"
#include "widgets/CompletionLists.h"
#include "widgets/DropDownBox.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "platform/Folders.h"
#include "platform/SettingsFile.h"

#include "core/FileNumbering.h"
#include "core/IniDocument.h"
#include "core/Paths.h"
#include "core/ReadableText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CustomQualityItem() {
    return FromStd(pocketreel::kQualityPresets[pocketreel::kCustomProfile].MainItem);
}

} // namespace

void MainWindow::createOutputControls() {
    auto* group = Place(new QGroupBox(QStringLiteral("Output Folder"), this), "outputGroup",
                        {410, 240, 359, 161});
    PlaceLabel(group, "outputLabel", QStringLiteral("Output:"), QPoint{8, 45});
    m_outputFolderEdit = PlaceNew<QLineEdit>(group, "outputFolderEdit", {56, 43, 209, 18});
    m_outputFolderEdit->setReadOnly(true);
    auto* browseButton =
        PlaceButton(group, "browseButton", QStringLiteral("Browse..."), {278, 43, 73, 23});
    connect(browseButton, &QPushButton::clicked, this,
            ShowingErrors(this, &MainWindow::browseOutputFolder));

    PlaceLabel(group, "profileLabel", QStringLiteral("Profiles:"), QPoint{8, 105});
    // The items are longer than the box: closed, it ends the text with "…"; open, the list
    // is 300 wide or as wide as its longest item.
    m_profileBox = PlaceNew<DropDownBox>(group, "profileBox", {56, 104, 209, 20});
    m_profileBox->setMaxVisibleItems(8);
    m_profileBox->setListMinimumWidth(300);
    for (const pocketreel::QualityPreset& preset : pocketreel::kQualityPresets)
        m_profileBox->addItem(FromStd(preset.MainItem));
    auto* settingsButton =
        PlaceButton(group, "settingsButton", QStringLiteral("Setting..."), {278, 104, 73, 23});
    // "Setting...": everything the dialog changes, it changes itself.
    connect(settingsButton, &QPushButton::clicked, this, [this] { m_settingsDialog->exec(); });
    watchProfileBox();
}

// The dialog opens at the output folder; when that folder is gone, at the folder chosen last,
// in this session or an earlier one.
void MainWindow::browseOutputFolder() {
    QString start;
    if (pocketreel::FolderExists(m_settings.OutputFolder))
        start = FromStd(m_settings.OutputFolder);
    else if (pocketreel::FolderExists(m_dialogFolders.LastBrowse.toStdString()))
        start = m_dialogFolders.LastBrowse;
    // The desktop's own dialog where the desktop offers one, Qt's own otherwise.
    QFileDialog dialog(this, QStringLiteral("Please choose directory"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    HideCompletionListsWhenDone(dialog);
    NextWindowCentering::install();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The desktop's own dialog is no window of ours and was never centred: the centring must
    // not wait on and move the next window that becomes active.
    NextWindowCentering::uninstall();
    const QString chosen = accepted ? dialog.selectedFiles().value(0) : QString();
    if (chosen.isEmpty())
        return;
    // The folder's own bytes: a name that is not UTF-8 must still name it.
    const std::string folder = FileNameBytes(chosen);
    // Config.ini keeps one value a line: a line break in the name would end the value there
    // and leave the rest behind as a stray line.
    if (!pocketreel::CanStoreInIni(folder)) {
        ShowErrorMessage(this, QStringLiteral("PocketReel cannot use a folder whose name contains "
                                              "a line break. Please choose another folder."));
        return;
    }
    m_settings.OutputFolder = pocketreel::WithTrailingSeparator(folder);
    m_dialogFolders.LastBrowse = chosen;
    showOutputFolder();
}

void MainWindow::showOutputFolder() {
    m_outputFolderEdit->setText(FromStd(pocketreel::ReadableText(m_settings.OutputFolder)));
}

void MainWindow::showProfile() {
    unwatchProfileBox();
    m_profileBox->setCurrentIndex(m_settings.ProfileIndex);
    if (m_settings.ProfileIndex == pocketreel::kCustomProfile)
        m_profileBox->setItemText(pocketreel::kCustomProfile,
                                  FromStd(pocketreel::ProfileSummaryText(m_settings)));
    watchProfileBox();
}

// The box reports only a change of the shown item, so picking the item already shown does
// nothing.
void MainWindow::watchProfileBox() {
    m_profileBoxWatch = connect(m_profileBox, &QComboBox::currentIndexChanged, this,
                                [this] { RunShowingErrors([this] { onProfileChanged(); }); });
}

void MainWindow::unwatchProfileBox() {
    disconnect(m_profileBoxWatch);
}

void MainWindow::onProfileChanged() {
    const int index = m_profileBox->currentIndex();
    m_settings.ProfileIndex = index;
    pocketreel::ApplyQualityPreset(m_settings, index);
    // Once the custom item shows the summary of confirmed values, choosing it keeps them.
    if (index == pocketreel::kCustomProfile &&
        m_profileBox->itemText(index) == CustomQualityItem() && m_settingsDialog != nullptr)
        m_settingsDialog->exec();
    pocketreel::SaveSettings(m_settings, m_paths.ConfigIni);
}

// "OK" in the settings dialog: the rows take new numbers from the confirmed base, skipping
// numbers whose video or thumbnail is already in the output folder, and the profile box shows
// what was confirmed without applying a preset. The dialog saves the settings right after.
void MainWindow::onSettingsApplied() {
    m_listModel->renumber(m_settings, pocketreel::EntryExists);
    showProfile();
}

// The next number follows the rows already numbered from the base, within the numbers a PSP
// file name allows.
void MainWindow::onDefaultsRestored() {
    m_settings.NextFileNumber = m_listModel->list().NumberAfterRows(m_settings.FileNumberBase);
}
