#include "app/DesktopNotification.h"

#include <QApplication>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

bool NotifyConversionFinished(const QString& note, const QDBusConnection& bus) {
    // The user sees the completion note in the progress window already.
    if (QApplication::activeWindow() != nullptr || !bus.isConnected())
        return false;
    const QString appId = QStringLiteral(POCKETREEL_APP_ID);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
    // server's default). The body is markup to most servers, and the note names files and
    // quotes ffmpeg: it is escaped, so they show it as it is.
    call << QStringLiteral("PocketReel") << 0U << appId << QStringLiteral("PocketReel")
         << note.toHtmlEscaped() << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), appId}} << -1;
    return bus.send(call);
}
