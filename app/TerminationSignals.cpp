#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe between the handler and the event loop; one for the process, as signals are.
int g_pipe[2] = {-1, -1};

// Only what is safe in a signal handler: write(2), with errno kept for whoever was
// interrupted. A full pipe already holds a signal to act on.
void OnTerminationSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals)
        ::sigaction(signal, &action, nullptr);
}

// From here on a termination signal ends the program at once again, as by default.
TerminationSignals::~TerminationSignals() {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (const int signal : kTerminationSignals)
        ::sigaction(signal, &standard, nullptr);
}

void TerminationSignals::onReadable() {
    unsigned char number = 0;
    int last = 0;
    while (::read(g_pipe[0], &number, 1) == 1)
        last = number;
    if (last != 0)
        emit received(last);
}

void CloseOnTerminationSignals(TerminationSignals& source, QWidget& mainWindow) {
    QObject::connect(&source, &TerminationSignals::received, &mainWindow, [&mainWindow] {
        QCoreApplication::exit(0);
        mainWindow.close();
    });
}
