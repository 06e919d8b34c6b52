#pragma once

#include <QDBusConnection>
#include <QString>

// Tells the desktop that a conversion list has finished while the user works in another
// program: a notification through org.freedesktop.Notifications, summary "PocketReel", the
// completion note as its body (escaped: a server reads the body as markup). The call goes out
// without waiting for an answer, so nothing blocks; nothing is sent while a window of the program
// is active or when the bus is not connected, and a bus without a notification service only answers
// with an error nobody waits for. True when the call went out.
bool NotifyConversionFinished(const QString& note,
                              const QDBusConnection& bus = QDBusConnection::sessionBus());
