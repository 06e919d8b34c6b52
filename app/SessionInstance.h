#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One PocketReel per user session. The first start holds a lock in the session folder
// (platform/SessionFolder) for as long as it runs and listens on a local socket beside it; a
// later start finds the lock taken, hands its file arguments and working folder over that
// socket and ends once the running program has taken them. The lock goes with its process,
// however that ends, so a socket left by a crash is known to be stale and is replaced. The
// socket is bound and reached through the folder's descriptor
// (/proc/self/fd/<n>/instance.socket): a socket's path has room for 107 bytes, and a session
// folder's own path may be longer.
class SessionInstance : public QObject {
    Q_OBJECT

public:
    // folder: the session folder; empty when the session has none (every start then runs
    // on its own).
    explicit SessionInstance(const QString& folder, QObject* parent = nullptr);
    ~SessionInstance() override;

    // Takes the lock. True when this process is the session's program, or when there is no
    // session folder to share. Needs no application object.
    bool claim();
    // The session's program takes hand-overs from now on (needs the application object).
    void listen();

    // Hands files over to the running program and waits for its answer; false when none came
    // within timeoutMs (the running program may have just started, so it is asked again
    // meanwhile).
    bool handOver(const QByteArrayList& files, const QByteArray& workingFolder, int timeoutMs);

signals:
    // Another start handed these over, as the bytes it was given: a name that is not UTF-8
    // would not survive a trip through text.
    void filesHandedOver(const QByteArrayList& files, const QByteArray& workingFolder);

private:
    void onNewConnection();
    void readHandOver(QLocalSocket* socket);
    // The socket's path as bind and connect take it; empty when the folder cannot be opened.
    QString socketAddress();

    QString m_folder;
    int m_folderFd = -1; // the session folder, for the socket's path
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
