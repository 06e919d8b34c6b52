#pragma once

#include <QApplication>

// The application object: the skin, the numeric locale libmpv needs, and the one place where
// an exception that escapes an event handler is shown to the user before the loop goes on.
class PocketReelApplication : public QApplication {
    Q_OBJECT

public:
    PocketReelApplication(int& argc, char** argv);

    // The icon of every window; the program sets it once its main window is on the screen.
    static void setProgramIcon();

    bool notify(QObject* receiver, QEvent* event) override;
};
