#include "settings/SettingUnit.h"

#include "app/ConversionList.h"
#include "app/PocketReelApplication.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "settings/IntegerEdit.h"

#include "EncodingSettings.h"
#include "Errors.h"
#include "SettingsFile.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QTreeWidget>

namespace {

QString ItemText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Items> QStringList ItemTexts(const Items& items) {
    QStringList texts;
    for (const auto& item : items)
        texts << ItemText(item);
    return texts;
}

QStringList ProfileItems() {
    QStringList texts;
    for (const pocketreel::QualityPreset& preset : pocketreel::kQualityPresets)
        texts << ItemText(preset.SettingsItem);
    return texts;
}

QComboBox* MakeList(QWidget* parent, const QString& name, const QStringList& items,
                    const QRect& geometry) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    // Nothing is shown until the dialog's first showing selects the stored value, so that
    // showing it counts as a change of the shown text.
    box->setCurrentIndex(-1);
    box->setGeometry(geometry);
    return box;
}

IntegerEdit* MakeEdit(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* edit = new IntegerEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, int left) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(left, 376, 75, 25);
    return button;
}

constexpr int kControlLeft = 136;
constexpr int kLabelLeft = 8;
constexpr int kLabelGap = 8;

} // namespace

TSettingForm::TSettingForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(333, 419);
    setModal(true);
    CreateControls();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            ShowingErrors(this, &TSettingForm::ComboBox1Change));
    connect(TrackBar1, &QSlider::valueChanged, this,
            ShowingErrors(this, &TSettingForm::TrackBar1Change));
    connect(Button3, &QPushButton::clicked, this, ShowingErrors(this, &TSettingForm::Button3Click));
    connect(Button1, &QPushButton::clicked, this, ShowingErrors(this, &TSettingForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* TSettingForm::AddLabel(const QString& name, const QString& text, int controlTop) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kLabelLeft, controlTop, kControlLeft - kLabelGap - kLabelLeft, 20);
    return label;
}

void TSettingForm::CreateControls() {
    ComboBox1 =
        MakeList(this, QStringLiteral("ComboBox1"), ProfileItems(), {kControlLeft, 24, 161, 20});
    ComboBox2 = MakeList(this, QStringLiteral("ComboBox2"), ItemTexts(pocketreel::kResolutionItems),
                         {kControlLeft, 64, 121, 20});
    ComboBox3 = MakeList(this, QStringLiteral("ComboBox3"), ItemTexts(pocketreel::kFrameRateItems),
                         {kControlLeft, 104, 121, 20});
    Edit1 = MakeEdit(this, QStringLiteral("Edit1"), {kControlLeft, 144, 121, 20});
    Edit2 = MakeEdit(this, QStringLiteral("Edit2"), {kControlLeft, 184, 121, 20});
    ComboBox4 = MakeList(this, QStringLiteral("ComboBox4"), ItemTexts(pocketreel::kChannelsItems),
                         {kControlLeft, 224, 120, 20});
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 200);
    TrackBar1->setGeometry(kControlLeft, 264, 121, 33);
    Edit3 = MakeEdit(this, QStringLiteral("Edit3"), {kControlLeft, 312, 121, 20});

    AddLabel(QStringLiteral("Label1"), QStringLiteral("Profiles:"), 24);
    AddLabel(QStringLiteral("Label2"), QStringLiteral("Resolution:"), 64);
    AddLabel(QStringLiteral("Label3"), QStringLiteral("Framerate:"), 104);
    AddLabel(QStringLiteral("Label4"), QStringLiteral("Video Quality:"), 144);
    AddLabel(QStringLiteral("Label5"), QStringLiteral("Audio Quality:"), 184);
    AddLabel(QStringLiteral("Label6"), QStringLiteral("Channels:"), 224);
    Label7 = AddLabel(QStringLiteral("Label7"), QStringLiteral("Volume:"), 264);
    AddLabel(QStringLiteral("Label8"), QStringLiteral("Video File Number:"), 312);
    for (const auto& [name, top] :
         {std::pair{QStringLiteral("Label9"), 144}, std::pair{QStringLiteral("Label10"), 184}}) {
        auto* unit = new QLabel(QStringLiteral("KBPS"), this);
        unit->setObjectName(name);
        unit->setGeometry(kControlLeft + 121 + kLabelGap, top, 40, 20);
    }

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 360, 313, 2);

    Button3 = MakeButton(this, QStringLiteral("Button3"), QStringLiteral("Default"), 24);
    Button1 = MakeButton(this, QStringLiteral("Button1"), QStringLiteral("OK"), 160);
    Button2 = MakeButton(this, QStringLiteral("Button2"), QStringLiteral("Cancel"), 248);
    Button1->setDefault(true);
}

void TSettingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    CenterOnScreen(this);
    FormShow();
}

void TSettingForm::AttachEdit1Change() {
    if (m_edit1Change[0])
        return;
    m_edit1Change[0] = connect(Edit1, &IntegerEdit::ValueChanged, this,
                               ShowingErrors(this, &TSettingForm::Edit1Change));
    m_edit1Change[1] = connect(Edit2, &IntegerEdit::ValueChanged, this,
                               ShowingErrors(this, &TSettingForm::Edit1Change));
    m_edit1Change[2] = connect(ComboBox4, &QComboBox::currentIndexChanged, this,
                               ShowingErrors(this, &TSettingForm::Edit1Change));
}

void TSettingForm::DetachEdit1Change() {
    for (QMetaObject::Connection& connection : m_edit1Change)
        disconnect(connection);
    for (QMetaObject::Connection& connection : m_edit1Change)
        connection = {};
}

// Selecting the stored profile may run ComboBox1Change, which switches Edit1Change back on:
// stored bitrates or channels that differ from that profile's then turn it into the custom one.
void TSettingForm::FormShow() {
    const pocketreel::EncodingSettings& settings = MainForm->Settings();
    DetachEdit1Change();
    ComboBox1->setCurrentIndex(settings.ProfileIndex);
    ComboBox2->setCurrentIndex(settings.ResolutionIndex);
    ComboBox3->setCurrentIndex(settings.FrameRateIndex);
    ComboBox4->setCurrentIndex(settings.ChannelsIndex);
    Edit1->setText(QString::number(settings.VideoKbps));
    Edit2->setText(QString::number(settings.AudioKbps));
    TrackBar1->setValue(settings.Volume);
    Edit3->setText(QString::number(settings.FileNumberBase));
    AttachEdit1Change();
}

void TSettingForm::ComboBox1Change() {
    DetachEdit1Change();
    const int index = ComboBox1->currentIndex();
    if (index >= 0 && index < pocketreel::kCustomProfile) {
        const pocketreel::QualityPreset& preset = pocketreel::kQualityPresets[std::size_t(index)];
        Edit1->setText(QString::number(preset.VideoKbps));
        Edit2->setText(QString::number(preset.AudioKbps));
        ComboBox4->setCurrentIndex(preset.ChannelsIndex);
    }
    AttachEdit1Change();
}

void TSettingForm::Edit1Change() {
    if (ComboBox1->currentIndex() != pocketreel::kCustomProfile)
        ComboBox1->setCurrentIndex(pocketreel::kCustomProfile);
}

void TSettingForm::TrackBar1Change() {
    Label7->setText(QStringLiteral("Volume: %1%").arg(TrackBar1->value()));
}

void TSettingForm::Button3Click() {
    pocketreel::EncodingSettings& settings = MainForm->Settings();
    DetachEdit1Change();
    ComboBox1->setCurrentIndex(pocketreel::kFactoryProfile);
    ComboBox1Change();
    ComboBox2->setCurrentIndex(pocketreel::kFactoryResolution);
    ComboBox3->setCurrentIndex(pocketreel::kFactoryFrameRate);
    TrackBar1->setValue(pocketreel::kFactoryVolume);
    Edit3->setText(QString::number(settings.FileNumberBase));
    settings.NextFileNumber =
        settings.FileNumberBase + ConversionList::RowCount(MainForm->ListView1);
    AttachEdit1Change();
}

// Every number is checked before anything is applied: a field that is no number is reported
// and the dialog stays open on it, so the settings never end up half changed.
void TSettingForm::Button1Click() {
    for (IntegerEdit* field : {Edit1, Edit2, Edit3}) {
        if (!field->Value()) {
            ShowException(pocketreel::ConvertError(field->text().toStdString()));
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    pocketreel::EncodingSettings& settings = MainForm->Settings();
    settings.ProfileIndex = ComboBox1->currentIndex();
    settings.ResolutionIndex = ComboBox2->currentIndex();
    settings.FrameRateIndex = ComboBox3->currentIndex();
    settings.ChannelsIndex = ComboBox4->currentIndex();
    settings.VideoKbps = *Edit1->Value();
    settings.AudioKbps = *Edit2->Value();
    settings.Volume = TrackBar1->value();
    settings.FileNumberBase = *Edit3->Value();
    settings.NextFileNumber = settings.FileNumberBase;
    QTreeWidget* list = MainForm->ListView1;
    for (int row = 0; row < ConversionList::RowCount(list); ++row)
        ConversionList::SetOutput(list, row, pocketreel::TakeNextOutputPath(settings));
    // Selects the profile in the main window without applying a preset there, and shows the
    // summary of the values just confirmed for the custom profile.
    MainForm->ShowProfile();
    // The values are applied even when Config.ini cannot be written; the error is shown and
    // the dialog closes as it would have.
    try {
        pocketreel::SaveSettings(settings, MainForm->Paths().ConfigIni);
    } catch (...) {
        accept();
        throw;
    }
    accept();
}
