// The conversion list's commands: "Add" (also by dropping files on the list), "Remove", "Up",

#include "app/PocketReelApplication.h"
// "Down" and the list's right-button menu.
#include "app/Unit1.h"

#include "app/ConversionList.h"
#include "app/ErrorUnit.h"

#include "platform/qt/FilterGraph.h"
#include "preview/MovieCtrl.h"

#include "ConversionJob.h"
#include "EncodingSettings.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <exception>

namespace {

struct VideoFilter {
    QString name;
    QStringList extensions;
};

// The first entry names every extension the program converts; a drop takes the same files.
const VideoFilter kVideoFilters[] = {
    {QStringLiteral("All Supported Vdeo Format"),
     {QStringLiteral("avi"), QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("asf"),
      QStringLiteral("mov"), QStringLiteral("wmv"), QStringLiteral("rmvb"), QStringLiteral("rm")}},
    {QStringLiteral("AVI"), {QStringLiteral("avi")}},
    {QStringLiteral("MPEG"), {QStringLiteral("mpeg")}},
    {QStringLiteral("MPG"), {QStringLiteral("mpg")}},
    {QStringLiteral("ASF"), {QStringLiteral("asf")}},
    {QStringLiteral("MOV"), {QStringLiteral("mov")}},
    {QStringLiteral("WMV"), {QStringLiteral("wmv")}},
    {QStringLiteral("Real"), {QStringLiteral("rmvb"), QStringLiteral("rm")}},
};

// "AVI (*.avi)" and so on. Qt's own dialog matches these patterns without regard to case, so
// MOVIE.AVI is offered as well as movie.avi.
QStringList NameFilters() {
    QStringList filters;
    for (const VideoFilter& filter : kVideoFilters) {
        QStringList patterns;
        for (const QString& extension : filter.extensions)
            patterns << QStringLiteral("*.") + extension;
        filters << filter.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

bool IsVideoFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() &&
           kVideoFilters[0].extensions.contains(file.suffix(), Qt::CaseInsensitive);
}

// The local video files of a drag, in the order the file manager lists them.
QStringList DroppedVideoFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && IsVideoFile(url.toLocalFile()))
            files << url.toLocalFile();
    }
    return files;
}

// Hands the list's mouse presses to spSkinListView1MouseDown and takes video files dropped
// from a file manager. The list's own press handling still runs, so a right press also
// selects the row under the pointer, as a list does on the desktop.
class ListViewInput : public QObject {
public:
    explicit ListViewInput(TForm1& form) : QObject(&form), m_form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QPoint at = press->position().toPoint();
            m_form.spSkinListView1MouseDown(press->button(), press->modifiers(), at.x(), at.y());
            return false;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedVideoFiles(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            }
            return true;
        }
        case QEvent::Drop:
            TakeDrop(*static_cast<QDropEvent*>(event));
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    void TakeDrop(QDropEvent& drop) {
        const QStringList files = DroppedVideoFiles(drop.mimeData());
        if (files.isEmpty()) {
            drop.ignore();
            return;
        }
        // Always a copy: a drop taken as a move would let the file manager delete the sources.
        drop.setDropAction(Qt::CopyAction);
        drop.accept();
        // The file manager waits for the drop to finish; the error window must not hold it.
        TForm1* form = &m_form;
        QMetaObject::invokeMethod(
            form, [form, files] { form->AddFiles(files); }, Qt::QueuedConnection);
    }

    TForm1& m_form;
};

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// OpenDialog1 is created here with the commands that use it. It is Qt's own dialog, the same
// on every desktop.
void TForm1::ConnectListCommands() {
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilters(NameFilters());
    OpenDialog1->selectNameFilter(NameFilters().constFirst());

    connect(spSkinButton3, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton3Click));
    connect(spSkinButton4, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton4Click));
    connect(spSkinButton5, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton5Click));
    connect(spSkinButton6, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton6Click));
    connect(Delete1, &QAction::triggered, this, ShowingErrors(this, &TForm1::spSkinButton4Click));
    connect(Add1, &QAction::triggered, this, ShowingErrors(this, &TForm1::spSkinButton3Click));

    QWidget* listArea = ListView1->viewport();
    listArea->installEventFilter(new ListViewInput(*this));
    listArea->setAcceptDrops(true);
}

void TForm1::spSkinButton3Click() {
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    AddFiles(OpenDialog1->selectedFiles());
}

void TForm1::AddFiles(const QStringList& files) {
    if (files.isEmpty())
        return;
    for (const QString& file : files) {
        const std::string path = file.toStdString();
        ProbeFile(path);
        ConversionList::AppendRow(ListView1,
                                  {path, "00:00:00", MovieCtrl1->GetTotalTime().toStdString(),
                                   pocketreel::TakeNextOutputPath(m_settings), ""});
        ConversionList::SelectRow(ListView1, ConversionList::RowCount(ListView1) - 1);
        MovieCtrl1->Init();
        spSkinStdLabel1->setText(QStringLiteral("00:00:00 / ") + MovieCtrl1->GetTotalTime());
    }
    const pocketreel::ConversionJob last =
        ConversionList::ReadRow(ListView1, ConversionList::SelectedRow(ListView1));
    MovieCtrl1->SetFirstAndEndTime(FromStd(last.BeginTime), FromStd(last.EndTime));
    MovieCtrl1->Rfresh();
    MovieCtrl1->writeenable(true);
    Image1->hide();
}

// Renders the file into an empty preview graph to learn its length. A file the preview cannot
// open is still added: the error window tells the user why it shows no length.
void TForm1::ProbeFile(const std::string& path) {
    try {
        FilterGraph1->SetActive(false);
        FilterGraph1->SetActive(true);
        FilterGraph1->RenderFile(path);
    } catch (const std::exception&) {
        if (ErrorForm != nullptr)
            ErrorForm->exec();
    }
}

void TForm1::spSkinButton4Click() {
    const int row = ConversionList::SelectedRow(ListView1);
    if (row < 0)
        return;
    ConversionList::RemoveRow(ListView1, row);
    ConversionList::ClearSelection(ListView1);
    FilterGraph1->SetActive(false);
    Image1->show();
}

void TForm1::spSkinButton5Click() {
    MoveSelectedRow(-1);
}

void TForm1::spSkinButton6Click() {
    MoveSelectedRow(+1);
}

// The row keeps all five values, Status too, and its Output name: numbers follow the order in
// which rows were added, not their place.
void TForm1::MoveSelectedRow(int step) {
    const int row = ConversionList::SelectedRow(ListView1);
    const int target = row + step;
    if (row < 0 || target < 0 || target >= ConversionList::RowCount(ListView1))
        return;
    const pocketreel::ConversionJob job = ConversionList::ReadRow(ListView1, row);
    ConversionList::RemoveRow(ListView1, row);
    ConversionList::InsertRow(ListView1, target, job);
    ConversionList::SelectRow(ListView1, target);
}

void TForm1::spSkinListView1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/,
                                      int x, int y) {
    if (button == Qt::RightButton)
        PopupMenu1->popup(ListView1->viewport()->mapToGlobal(QPoint(x, y)));
}
