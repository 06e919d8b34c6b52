#pragma once

// Drives a conversion through the real windows: the progress window is shown modally, so
// the test acts from timers that fire inside its loop. Shared by the window tests and the
// conversion benchmark.

#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "support/UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <vector>

namespace pocketreel::test {

inline constexpr int kTickMs = 20;

struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
};

// Accepts every message box that comes up, whoever shows it, and records what it said.
class MessageBoxCloser {
public:
    MessageBoxCloser() {
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { AcceptVisibleBoxes(); });
        m_timer.start();
    }

    const std::vector<ShownBox>& Shown() const { return m_shown; }
    int CountStartingWith(const QString& text) const {
        int count = 0;
        for (const ShownBox& box : m_shown)
            count += box.text.startsWith(text) ? 1 : 0;
        return count;
    }

private:
    void AcceptVisibleBoxes() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr || !box->isVisible())
                continue;
            m_shown.push_back({box->windowTitle(), box->text(), box->icon()});
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer m_timer;
    std::vector<ShownBox> m_shown;
};

// Runs a step on every tick of whatever event loop is running (the progress window's modal
// loop among them) until the step returns true. A step that opens a loop of its own is not
// entered again meanwhile.
class Poller {
public:
    explicit Poller(std::function<bool()> step) : m_step(std::move(step)) {
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_busy)
                return;
            m_busy = true;
            if (m_step())
                m_timer.stop();
            m_busy = false;
        });
        m_timer.start();
    }

private:
    std::function<bool()> m_step;
    QTimer m_timer;
    bool m_busy = false;
};

// What the progress window offered once the worker had ended.
struct FollowUps {
    QString cancelButton;
    bool openFolder = false;
    bool copyToPsp = false;
};

// Presses "Convert" and serves the modal progress window until the worker has ended; the
// "Completed" note needs a MessageBoxCloser, the window is then closed with its own button.
// onTick runs meanwhile on every tick.
inline FollowUps ConvertToTheEnd(const AppWindows& windows,
                                 const std::function<void()>& onTick = {}) {
    MainWindow& main = *windows.mainWindow;
    ProgressDialog& progress = *windows.progressDialog;
    auto* closeButton = Child<QPushButton>(progress, "cancelButton");
    FollowUps offered;
    Poller poller([&] {
        if (onTick)
            onTick();
        if (!progress.isVisible() || main.isConverting() ||
            closeButton->text() != QStringLiteral("Close"))
            return false;
        offered = {closeButton->text(),
                   Child<QPushButton>(progress, "openFolderButton")->isEnabled(),
                   Child<QPushButton>(progress, "copyToPspButton")->isEnabled()};
        closeButton->click();
        return true;
    });
    Child<QToolButton>(main, "convertButton")->click();
    return offered;
}

} // namespace pocketreel::test
