/*
 * Starts a private dbus-daemon and checks what NotifyConversionFinished sends over it, using a
 * FakeNotifications object exported on one connection as the notification service and a second
 * connection as the program's. initTestCase must run first; if dbus-daemon is not on the PATH,
 * address stays empty, the bus test skips and only the no-bus test runs. Every Notify call that
 * arrives is appended to FakeNotifications::shown in arrival order. cleanupTestCase drops both
 * named connections before it terminates the daemon.
 */
#include "support/UiTestSupport.h"

#include "app/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QVariantMap>
#include <QWidget>

#include <memory>
#include <string>

using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

// A session bus of the test's own, listening in folder: no service on it is started by the
// bus itself, everybody may send and receive anything and own any name.
std::string BusConfig(const std::string& folder) {
    // With unix:dir= the daemon picks its own socket name inside folder, so the address it prints
    // is the only way the test can reach it.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           folder +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

// Stands in for the desktop's notification service and keeps what it was asked to show.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One record per Notify call, holding only the fields the test compares; the replace id,
    // actions and timeout are dropped.
    struct Shown {
        QString appName, icon, summary, body;
        QVariantMap hints;
    };
    QList<Shown> shown;

public slots:
    // The parameter list follows the service's Notify method so that ExportAllSlots exposes it;
    // the unnamed parameters are ignored. It returns the count after appending, so ids start at 1
    // and no two calls get the same one.
    uint Notify(const QString& appName, uint, const QString& icon, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap& hints, int) {
        shown.append({appName, icon, summary, body, hints});
        return uint(shown.size());
    }
};

class DesktopNotificationTest : public QObject {
    Q_OBJECT

private:
    // Created only when the daemon is found, and kept for the whole test case because the daemon's
    // socket lives in it.
    std::unique_ptr<TempDir> busFolder;
    QProcess busDaemon;
    QString address;

private slots:
    void initTestCase() {
        // An empty result means dbus-daemon is not on the PATH.
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return; // only the "no bus" case can run
        busFolder = std::make_unique<TempDir>();
        const std::string config = busFolder->File("bus.conf");
        WriteFile(config, BusConfig(busFolder->Path()));
        // --nofork keeps the daemon as this child process so that terminate reaches it, and
        // --print-address writes the bus address as the first line of its output.
        busDaemon.start(daemon, {QStringLiteral("--config-file=") + QString::fromStdString(config),
                                 QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(busDaemon.waitForStarted());
        // Polls with events processed until the address line arrives or the timeout fails the
        // case.
        QTRY_VERIFY(busDaemon.canReadLine());
        address = QString::fromUtf8(busDaemon.readLine()).trimmed();
        QVERIFY(!address.isEmpty());
    }

    void cleanupTestCase() {
        // Both connections are named, so they are dropped by name before the daemon goes away.
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notifications"));
        // The daemon never started when it was not found, so there is then nothing to stop.
        if (busDaemon.state() != QProcess::NotRunning) {
            busDaemon.terminate();
            QVERIFY(busDaemon.waitForFinished());
        }
    }

    // While the user works elsewhere, the note reaches the notification service; while a
    // window of the program is active, nothing is sent.
    void TheNoteGoesToTheDesktopOnlyWhileTheProgramIsInTheBackground() {
        if (address.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // The service and the program use separate connections, so the call crosses the bus
        // between two distinct peers.
        QDBusConnection service =
            QDBusConnection::connectToBus(address, QStringLiteral("notifications"));
        QVERIFY(service.isConnected());
        FakeNotifications notifications;
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"),
                                       &notifications, QDBusConnection::ExportAllSlots));
        // Claims the well-known name; this fails if another connection already owns it.
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
        const QDBusConnection program =
            QDBusConnection::connectToBus(address, QStringLiteral("program"));
        QVERIFY(program.isConnected());

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // With a window of the program active the call returns false; the later count of exactly 2
        // shows nothing was sent here.
        QVERIFY(!NotifyConversionFinished(QStringLiteral("Completed"), program));
        window.hide();
        // Deactivation comes asynchronously from the window system, so this is polled.
        QTRY_VERIFY(QApplication::activeWindow() == nullptr);

        // A file's name is no markup to the notification either.
        const QString failed =
            QStringLiteral("Completed. 1 of 3 files failed:\n<b>Tom</b> & <img src=\"/dev/zero\">");
        // True means the call went out; delivery is awaited separately by QTRY_COMPARE below.
        QVERIFY(NotifyConversionFinished(QStringLiteral("Completed"), program));
        QVERIFY(NotifyConversionFinished(failed, program));
        QTRY_COMPARE(notifications.shown.size(), 2);
        const FakeNotifications::Shown& first = notifications.shown[0];
        QCOMPARE(first.appName, QStringLiteral("PocketReel"));
        QCOMPARE(first.summary, QStringLiteral("PocketReel"));
        QCOMPARE(first.body, QStringLiteral("Completed"));
        QCOMPARE(first.icon, QStringLiteral("io.github.pocketreel.PocketReel"));
        QCOMPARE(first.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("io.github.pocketreel.PocketReel"));
        // The characters <, >, & and " become entities while the line break stays as it is, so the
        // body is shown as text.
        QCOMPARE(notifications.shown[1].body,
                 QStringLiteral("Completed. 1 of 3 files failed:\n&lt;b&gt;Tom&lt;/b&gt; &amp; "
                                "&lt;img src=&quot;/dev/zero&quot;&gt;"));

        // With no service on the bus the call still goes out and nothing waits for it.
        QVERIFY(service.unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        // Waits until the bus reports the name as released; otherwise the next call could still
        // reach the fake.
        QTRY_VERIFY(!program.interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(NotifyConversionFinished(QStringLiteral("Completed"), program));
        // Checked at once rather than polled: the call returned true with no receiver, and the
        // fake got nothing more.
        QCOMPARE(notifications.shown.size(), 2);
    }

    void WithoutABusNothingIsSent() {
        // No socket exists at this path, so the connection fails; it still carries the name
        // "nowhere", which is why it is disconnected at the end.
        const QDBusConnection nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/pocketreel-bus"), QStringLiteral("nowhere"));
        QVERIFY(!nowhere.isConnected());
        QVERIFY(!NotifyConversionFinished(QStringLiteral("Completed"), nowhere));
        QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    }
};

POCKETREEL_UI_TEST_MAIN(DesktopNotificationTest)

#include "DesktopNotificationTest.moc"
