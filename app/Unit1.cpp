#include "app/Unit1.h"

#include "app/CenterHook.h"
#include "app/PocketReelApplication.h"
#include "app/WindowPlacement.h"
#include "settings/SettingUnit.h"

#include "preview/MovieCtrl.h"

#include "EncoderTools.h"
#include "Folders.h"
#include "Paths.h"
#include "SettingsFile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

constexpr Qt::WindowFlags kMainWindowFlags =
    Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
    Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

QString CustomQualityItem() {
    const std::string_view text = pocketreel::kQualityPresets[pocketreel::kCustomProfile].MainItem;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TForm1::TForm1(const AppPaths& paths, QWidget* parent)
    : QWidget(parent, kMainWindowFlags), m_paths(paths) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("PocketReel"));
    setFixedSize(786, 566);
    setAttribute(Qt::WA_StyledBackground);
    CreateControls();
    connect(spSkinButton2, &QPushButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton2Click));
    ConnectSettingsCommands();
    ConnectListCommands();
    ConnectPreviewCommands();
    ConnectConversionCommands();
    ConnectPspCommands();
    AttachComboBox1Change();
    FormCreate();
}

TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::FormCreate() {
    pocketreel::PrepareEncoderTools(m_paths.ExecutableFolder);
    // A value that is no number is reported and reads as 0; the program still starts.
    for (const pocketreel::ConvertError& problem :
         pocketreel::LoadSettings(m_settings, m_paths.ConfigIni))
        ShowException(problem);
    m_settings.OutputFolder =
        pocketreel::SettleOutputFolder(m_paths.ConfigIni, m_paths.DefaultOutputFolder);
    ShowOutputFolder();
    MovieCtrl1->Init();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A restore from the task bar is spontaneous: it is no new showing of the window.
    if (event->spontaneous())
        return;
    if (!m_shownBefore) {
        m_shownBefore = true;
        CenterOnScreen(this);
    }
    FormShow();
}

void TForm1::FormShow() {
    ShowProfile();
}

void TForm1::ShowProfile() {
    DetachComboBox1Change();
    ComboBox1->setCurrentIndex(m_settings.ProfileIndex);
    if (m_settings.ProfileIndex == pocketreel::kCustomProfile)
        ComboBox1->setItemText(pocketreel::kCustomProfile,
                               FromStd(pocketreel::ProfileSummaryText(m_settings)));
    AttachComboBox1Change();
}

// The box reports only a change of the shown item, so picking the item already shown does
// nothing.
void TForm1::AttachComboBox1Change() {
    m_comboBox1Change = connect(ComboBox1, &QComboBox::currentIndexChanged, this,
                                ShowingErrors(this, &TForm1::ComboBox1Change));
}

void TForm1::DetachComboBox1Change() {
    disconnect(m_comboBox1Change);
}

void TForm1::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    m_settings.ProfileIndex = index;
    pocketreel::ApplyQualityPreset(m_settings, index);
    // Once the custom item shows the summary of confirmed values, choosing it keeps them.
    if (index == pocketreel::kCustomProfile && ComboBox1->itemText(index) == CustomQualityItem() &&
        SettingForm != nullptr)
        SettingForm->exec();
    pocketreel::SaveSettings(m_settings, m_paths.ConfigIni);
}

void TForm1::spSkinButton2Click() {
    CenterHook::Install();
    const QString start = pocketreel::FolderExists(m_settings.OutputFolder)
                              ? FromStd(m_settings.OutputFolder)
                              : QString();
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Please choose directory"), start,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return;
    m_settings.OutputFolder = pocketreel::WithTrailingSeparator(chosen.toStdString());
    ShowOutputFolder();
}

void TForm1::ShowOutputFolder() {
    spSkinEdit1->setText(FromStd(m_settings.OutputFolder));
}

// The event stays accepted when saving fails: the error is shown and the program still ends,
// so a Config.ini that cannot be written never keeps the user from quitting.
void TForm1::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    RunShowingErrors([this] { FormClose(); });
}

void TForm1::FormClose() {
    pocketreel::SaveSettings(m_settings, m_paths.ConfigIni);
    pocketreel::SaveOutputFolder(m_settings, m_paths.ConfigIni);
}

void TForm1::FormDestroy() {
    StopWorker();
}
