#pragma once

// What the window tests share: a program folder of their own, a hand for the modal windows
// that a command opens, and a main that sets the application up as the program does.

#include "TestSupport.h"

#include "app/AppPaths.h"
#include "app/AppWindows.h"
#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"

#include "platform/qt/FilterGraph.h"
#include "preview/TrimBar.h"

#include "core/EncodingSettings.h"
#include "core/TimeText.h"
#include "platform/IniFile.h"
#include "platform/SettingsFile.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace pocketreel::test {

// A text of the program's own (UTF-8) as Qt's, for comparing with what a control shows.
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The control of the given kind that a window names so; a test that asks for a control the
// window does not have fails loudly instead of dereferencing null.
template <typename Control> Control* Child(const QObject& window, const char* name) {
    auto* control = window.findChild<Control*>(QLatin1String(name));
    if (control == nullptr)
        throw std::logic_error(std::string("no control named ") + name);
    return control;
}

// The main window's conversion list.
inline ConversionListView* ListOf(const QObject& window) {
    return Child<ConversionListView>(window, "conversionList");
}

// The rows the main window's list shows.
inline ConversionListModel* ModelOf(const QObject& window) {
    auto* model = qobject_cast<ConversionListModel*>(ListOf(window)->model());
    if (model == nullptr)
        throw std::logic_error("the conversion list shows no conversion list");
    return model;
}

// What the list shows in a cell of a row, for the roles a person sees: the text, its tooltip,
// its picture.
inline QVariant Shown(const QObject& window, int row, int column, int role = Qt::DisplayRole) {
    const ConversionListModel* model = ModelOf(window);
    return model->data(model->index(row, column), role);
}

// A program folder of its own for each window set, so no test sees another's Config.ini.
struct ProgramFolder {
    TempDir dir;

    AppPaths Paths() const {
        return {dir.Path(), dir.File("Config.ini"), dir.File("Corvane-soft/"), dir.File("aaa.txt"),
                dir.Path()};
    }
    // settingsLines: "Key=Value" lines of the section "Settings".
    void WriteConfig(const std::string& settingsLines) const {
        WriteFile(dir.File("Config.ini"), "[Settings]\n" + settingsLines);
    }
    // What Config.ini holds now.
    EncodingSettings Saved() const {
        EncodingSettings saved;
        LoadSettings(saved, dir.File("Config.ini"));
        return saved;
    }
    std::string SavedOutput() const {
        return IniFile(dir.File("Config.ini")).ReadString("Settings", "Output", "");
    }
};

// Hands every modal window (a dialog run by exec, a message box) to handle as it shows, from
// inside the modal loop that shows it, for as long as this object lives. handle must close the
// window, or it is handed over again.
class ModalWindows {
public:
    explicit ModalWindows(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++m_count;
                m_handle(modal);
            }
        });
        m_poll.start(10);
    }
    int Count() const { return m_count; }

private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_poll;
    int m_count = 0;
};

// Handles the next modal window (message box, dialog run by exec) once it shows, from inside
// the modal loop that shows it.
class NextModal {
public:
    explicit NextModal(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_poll.stop();
                m_seen = modal;
                m_handle(modal);
            }
        });
        m_poll.start(10);
    }
    QWidget* Seen() const { return m_seen; }

private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_poll;
    QWidget* m_seen = nullptr;
};

// Closes the next message box and keeps its caption and text.
struct MessageBoxText {
    QString caption;
    QString text;
    NextModal modal{[this](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box != nullptr);
        caption = box->windowTitle();
        text = box->text();
        box->accept();
    }};
};

// The program's windows over a program folder of their own, the main window shown.
struct ShownWindows {
    // settingsLines: the "Settings" section of the Config.ini the windows start with.
    explicit ShownWindows(const std::string& settingsLines) {
        folder.WriteConfig(settingsLines);
        windows = CreateAppWindows(folder.Paths());
        Main().show();
        exposed = QTest::qWaitForWindowExposed(&Main());
    }
    MainWindow& Main() { return *windows.mainWindow; }

    ProgramFolder folder;
    AppWindows windows;
    bool exposed = false;
};

// Types the names into Qt's own file dialog, as a user choosing several files does.
inline void ChooseFiles(QFileDialog* dialog, const QString& folder, const QStringList& names) {
    dialog->setDirectory(folder);
    auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    nameEdit->setText(QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"'));
    // QFileDialog's own accept, which resolves the typed names, is reached through QDialog.
    static_cast<QDialog*>(dialog)->accept();
}

// A left click in the middle of a row of the conversion list.
inline void ClickRow(const MainWindow& window, int row) {
    ConversionListView* list = ListOf(window);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(row, 0)).center());
}

// A drag with the left button held, from one point of the widget to another, as the mouse
// does it: press, a move with the button down (QTest::mouseMove carries no buttons), release.
inline void DragWithMouse(QWidget* widget, QPoint from, QPoint to) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

// Waits until every length an add asked for has arrived and the add is over (its messages
// included, which a test's own handler closes, and its selected row in the preview): true, or
// false after a minute.
inline bool WaitForLengths(const MainWindow& window) {
    return QTest::qWaitFor([&] { return !window.isReadingLengths() && !window.isLoadingPreview(); },
                           60000);
}

// Adds files as "Add" does and waits for their lengths.
inline bool AddAndRead(MainWindow& window, const QStringList& files) {
    window.addFiles(files);
    return WaitForLengths(window);
}

// A row's five values as the tests write them: the times as HH:MM:SS ("--:--:--" while the
// length is unknown), the status as a word ("" while it waits).
struct RowValues {
    std::string Source;
    std::string BeginTime;
    std::string EndTime;
    std::string Output;
    std::string Status;
};

inline std::string StatusWord(RowStatus status) {
    switch (status) {
    case RowStatus::Waiting:
        return "";
    case RowStatus::Running:
        return "Running";
    case RowStatus::Done:
        return "Done";
    case RowStatus::Failed:
        return "Failed";
    case RowStatus::Cancelled:
        return "Cancelled";
    }
    return "?";
}

inline RowValues ValuesOf(const ListRow& row) {
    return {row.Source, FrameToTime(row.BeginSeconds),
            row.EndSeconds ? FrameToTime(*row.EndSeconds) : "--:--:--", row.Output,
            StatusWord(row.Status)};
}

// One text per row, "Source|Begin|End|Output|Status", so a failed comparison shows the rows.
inline QString RowText(const RowValues& row) {
    return QString::fromStdString(row.Source + '|' + row.BeginTime + '|' + row.EndTime + '|' +
                                  row.Output + '|' + row.Status);
}

inline QString RowText(const ListRow& row) {
    return RowText(ValuesOf(row));
}

// The values of a row of the main window's list, as the tests write them.
inline RowValues ValuesOf(const MainWindow& window, int row) {
    return ValuesOf(ModelOf(window)->row(row));
}

// Sets a row's status, as a conversion would have left it.
inline void SetStatus(const MainWindow& window, int row, RowStatus status,
                      const std::string& reason = {}) {
    ConversionListModel* model = ModelOf(window);
    model->setStatus(model->row(row).Key, status, reason);
}

// Sets a row's span, as the trim bar would; times as HH:MM:SS.
inline void SetSpan(const MainWindow& window, int row, const std::string& begin,
                    const std::string& end) {
    ConversionListModel* model = ModelOf(window);
    model->setSpan(model->row(row).Key, TimeTextToSeconds(begin), TimeTextToSeconds(end));
}

inline QStringList RowTexts(const MainWindow& window) {
    QStringList rows;
    for (const ListRow& row : window.rows())
        rows << RowText(row);
    return rows;
}

// The main window's preview, found by the names of its controls: what a user sees of it and
// the graph that plays it.
struct PreviewControls {
    explicit PreviewControls(const QObject& window)
        : graph(Child<FilterGraph>(window, "previewGraph")),
          trimBar(Child<TrimBar>(window, "trimBar")), timeLabel(Child<QLabel>(window, "timeLabel")),
          placeholder(Child<QLabel>(window, "previewPlaceholder")),
          playButton(Child<QToolButton>(window, "playButton")),
          pauseButton(Child<QToolButton>(window, "pauseButton")) {}

    FilterGraph* graph;
    TrimBar* trimBar;
    QLabel* timeLabel;
    QLabel* placeholder;
    QToolButton* playButton;
    QToolButton* pauseButton;
};

// One interval of a window's timer has passed: whatever the window does on its tick runs
// once, now, whether the timer is running or not.
inline void FireTimer(QTimer& timer) {
    // timeout is a private signal; the meta-object still lets it be sent.
    if (!QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection))
        throw std::logic_error("the timer's timeout could not be sent");
}

} // namespace pocketreel::test

// The application object of the program (its exception display included), the null audio
// output, a loop that outlives closed windows, and Qt's own file dialogs, which the tests
// drive (the desktop's dialogs are no windows of ours).
#define POCKETREEL_UI_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv) {                                                              \
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);                               \
        PocketReelApplication app(argc, argv);                                                     \
        PocketReelApplication::setQuitOnLastWindowClosed(false);                                   \
        pocketreel::FilterGraph::SetAudioOutput("null");                                           \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
