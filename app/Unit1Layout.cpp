// The main window's controls, placed where the window's design puts them.

#include "app/Controls.h"
#include "app/Unit1.h"

#include "preview/MovieCtrl.h"
#include "preview/TrimBarPictures.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/VideoWindow.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr QSize kSmallPicture(16, 16);
constexpr QSize kLargePicture(64, 64);

template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QToolButton* PictureButton(QWidget* parent, const char* name, const QString& text,
                           const QString& picture, QSize pictureSize, const QRect& geometry) {
    auto* button = Place(new QToolButton(parent), name, geometry);
    button->setText(text);
    button->setIcon(QIcon(picture));
    button->setIconSize(pictureSize);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                                              : Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace

void TForm1::CreateControls() {
    CreateListControls();
    CreatePreviewControls();
    CreateOutputControls();
    CreateCommandControls();
}

void TForm1::CreateListControls() {
    spSkinPanel1 = Place(new QFrame(this), "spSkinPanel1", {12, 13, 693, 217});
    spSkinPanel1->setFrameShape(QFrame::StyledPanel);
    auto* fill = new QVBoxLayout(spSkinPanel1);
    fill->setContentsMargins(0, 0, 0, 0);

    ListView1 = new QTreeWidget(spSkinPanel1);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFrameShape(QFrame::NoFrame);
    ListView1->setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Begin Time"),
                                QStringLiteral("End Time"), QStringLiteral("Output")});
    constexpr std::array kColumnWidths{300, 80, 80, 250};
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column)
        ListView1->setColumnWidth(column, kColumnWidths[column]);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selected row stays marked while another control has the focus.
    QPalette palette = ListView1->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);
    fill->addWidget(ListView1);

    // The skinned scroll bar serves as the list's own: it sits at the list's right edge and
    // appears only when the rows do not fit.
    spSkinScrollBar1 = new QScrollBar(Qt::Vertical);
    spSkinScrollBar1->setObjectName(QStringLiteral("spSkinScrollBar1"));
    ListView1->setVerticalScrollBar(spSkinScrollBar1);
    ListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QString pictures = QStringLiteral(":/app/");
    spSkinButton3 =
        PictureButton(this, "spSkinButton3", QStringLiteral("Add"),
                      pictures + QStringLiteral("add.png"), kSmallPicture, {720, 16, 49, 41});
    spSkinButton4 =
        PictureButton(this, "spSkinButton4", QStringLiteral("Remove"),
                      pictures + QStringLiteral("remove.png"), kSmallPicture, {720, 72, 49, 41});
    spSkinButton5 =
        PictureButton(this, "spSkinButton5", QStringLiteral("Up"),
                      pictures + QStringLiteral("up.png"), kSmallPicture, {720, 128, 49, 41});
    spSkinButton6 =
        PictureButton(this, "spSkinButton6", QStringLiteral("Down"),
                      pictures + QStringLiteral("down.png"), kSmallPicture, {720, 184, 49, 41});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Delete1 = PopupMenu1->addAction(QStringLiteral("Remove"));
    Delete1->setObjectName(QStringLiteral("Delete1"));
    Add1 = PopupMenu1->addAction(QStringLiteral("Add"));
    Add1->setObjectName(QStringLiteral("Add1"));
}

void TForm1::CreatePreviewControls() {
    spSkinGroupBox1 = Place(new QGroupBox(QStringLiteral("Preview"), this), "spSkinGroupBox1",
                            {12, 240, 385, 265});
    VideoWindow1 =
        Place(new pocketreel::VideoWindow(spSkinGroupBox1), "VideoWindow1", {1, 23, 383, 241});
    const QPixmap still(QStringLiteral(":/app/placeholder.png"));
    Image1 = Place(new QLabel(VideoWindow1), "Image1", {QPoint(0, 0), still.size()});
    Image1->setPixmap(still);

    FilterGraph1 = new pocketreel::FilterGraph(this);
    FilterGraph1->setObjectName(QStringLiteral("FilterGraph1"));
    FilterGraph1->SetVideoWindow(VideoWindow1);

    spSkinButton7 =
        PictureButton(this, "spSkinButton7", QString(), QStringLiteral(":/app/play.png"),
                      kSmallPicture, {18, 516, 33, 31});
    spSkinButton8 =
        PictureButton(this, "spSkinButton8", QString(), QStringLiteral(":/app/stop.png"),
                      kSmallPicture, {58, 516, 33, 31});

    MovieCtrl1 = new TMovieCtrl(this);
    MovieCtrl1->setObjectName(QStringLiteral("MovieCtrl1"));
    LoadTrimBarPictures(*MovieCtrl1);
    MovieCtrl1->setGeometry(106, 528, 281, 20);
    MovieCtrl1->SetFilterGraph(FilterGraph1);
    MovieCtrl1->SetInterval(0);

    spSkinStdLabel1 = Place(new QLabel(QStringLiteral("00:00:00 / 00:00:00"), this),
                            "spSkinStdLabel1", {274, 512, 105, 13});
    spSkinStdLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TForm1::CreateOutputControls() {
    spSkinGroupBox2 = Place(new QGroupBox(QStringLiteral("Output Folder"), this), "spSkinGroupBox2",
                            {410, 240, 359, 161});
    spSkinStdLabel2 =
        PlaceLabel(spSkinGroupBox2, "spSkinStdLabel2", QStringLiteral("Output:"), {8, 45});
    spSkinEdit1 = Place(new QLineEdit(spSkinGroupBox2), "spSkinEdit1", {56, 43, 209, 18});
    spSkinEdit1->setReadOnly(true);
    spSkinButton2 = PlaceButton(spSkinGroupBox2, "spSkinButton2", QStringLiteral("Browse..."),
                                {278, 43, 73, 23});

    spSkinStdLabel3 =
        PlaceLabel(spSkinGroupBox2, "spSkinStdLabel3", QStringLiteral("Profiles:"), {8, 105});
    ComboBox1 = Place(new QComboBox(spSkinGroupBox2), "ComboBox1", {56, 104, 209, 20});
    ComboBox1->setEditable(false);
    ComboBox1->setMaxVisibleItems(8);
    ComboBox1->view()->setMinimumWidth(300);
    for (const pocketreel::QualityPreset& preset : pocketreel::kQualityPresets)
        ComboBox1->addItem(QString::fromUtf8(preset.MainItem.data(),
                                             static_cast<qsizetype>(preset.MainItem.size())));
    spSkinButton1 = PlaceButton(spSkinGroupBox2, "spSkinButton1", QStringLiteral("Setting..."),
                                {278, 104, 73, 23});
}

void TForm1::CreateCommandControls() {
    spSkinButton9 =
        PictureButton(this, "spSkinButton9", QStringLiteral("Connect PSP"),
                      QStringLiteral(":/app/connect-psp.png"), kLargePicture, {541, 432, 97, 97});
    SpeedButton4 =
        PictureButton(this, "SpeedButton4", QStringLiteral("Convert"),
                      QStringLiteral(":/app/convert.png"), kLargePicture, {669, 432, 97, 97});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
}
