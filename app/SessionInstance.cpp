#include "app/SessionInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kAnswer = '\n';
// How long the running program has to read a hand-over.
constexpr int kReadMs = 5000;

} // namespace

SessionInstance::SessionInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder) {}

SessionInstance::~SessionInstance() {
    if (m_server != nullptr)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // releases the lock
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

// Always through the folder's descriptor: the path of a socket has room for 107 bytes only,
// and Qt binds it under a longer temporary name first.
QString SessionInstance::socketAddress() {
    if (m_folderFd < 0) {
        m_folderFd = ::open(QFile::encodeName(m_folder).constData(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (m_folderFd < 0)
            return {};
    }
    return QStringLiteral("/proc/self/fd/%1/instance.socket").arg(m_folderFd);
}

bool SessionInstance::claim() {
    if (m_folder.isEmpty())
        return true;
    const QByteArray lockPath = QFile::encodeName(m_folder + QStringLiteral("/instance.lock"));
    m_lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return true; // nothing to share the session through: run on our own
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(m_lockFd);
        m_lockFd = -1;
        return !taken;
    }
    return true;
}

void SessionInstance::listen() {
    if (m_lockFd < 0)
        return;
    const QString socketPath = socketAddress();
    if (socketPath.isEmpty())
        return;
    // Whoever held the lock before has ended: a socket still there is what a crash left.
    QLocalServer::removeServer(socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SessionInstance::onNewConnection);
    m_server->listen(socketPath);
}

bool SessionInstance::handOver(const QByteArrayList& files, const QByteArray& workingFolder,
                               int timeoutMs) {
    QByteArray message;
    {
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << workingFolder << files;
    }
    const QString socketPath = socketAddress();
    if (socketPath.isEmpty())
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        if (!socket.waitForConnected(int(deadline.remainingTime()))) {
            // The running program may not listen yet.
            QThread::msleep(50);
            continue;
        }
        socket.write(message);
        while (socket.bytesAvailable() == 0 &&
               socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        char answer = 0;
        return socket.getChar(&answer) && answer == kAnswer;
    }
    return false;
}

void SessionInstance::onNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readHandOver(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start that never finishes its message is not waited for.
        QTimer* const giveUp = new QTimer(socket);
        giveUp->setSingleShot(true);
        connect(giveUp, &QTimer::timeout, socket, &QLocalSocket::abort);
        giveUp->start(kReadMs);
        readHandOver(socket);
    }
}

void SessionInstance::readHandOver(QLocalSocket* socket) {
    QDataStream stream(socket);
    stream.startTransaction();
    QByteArray workingFolder;
    QByteArrayList files;
    stream >> workingFolder >> files;
    if (!stream.commitTransaction())
        return; // the rest is still on its way
    socket->putChar(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit filesHandedOver(files, workingFolder);
}
