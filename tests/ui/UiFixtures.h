#pragma once

// Fixtures shared by the window tests: a program folder of their own, and answering the
// modal windows that handlers open.

#include "TestSupport.h"

#include "app/AppPaths.h"

#include "EncodingSettings.h"
#include "IniFile.h"
#include "SettingsFile.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>

namespace pocketreel::test {

// A program folder of its own for each window set, so no test sees another's Config.ini,
// output folder or trace file.
struct ProgramFolder {
    TempDir dir;

    AppPaths Paths() const {
        return {dir.Path(), dir.File("Config.ini"), dir.File("Corvane-soft/"), dir.File("aaa.txt")};
    }
    void WriteConfig(const std::string& settingsLines) const {
        WriteFile(dir.File("Config.ini"), "[Settings]\n" + settingsLines);
    }
    EncodingSettings Saved() const {
        EncodingSettings saved;
        LoadSettings(saved, dir.File("Config.ini"));
        return saved;
    }
    std::string SavedOutput() const {
        return IniFile(dir.File("Config.ini")).ReadString("Settings", "Output", "");
    }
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

} // namespace pocketreel::test
