/*
 * Holds the data folder's lock and serves the local socket that later starts on the same folder
 * talk to. The constructor fixes the lock path and socket name, acquire takes the lock, and listen
 * opens the server. answer gathers each peer's bytes until a whole request has come, then raises
 * the window or hands over files. Files that come before setWindow are kept in waiting_.
 * askToRaise is the client side and writes the same request format.
 */
#include "shell/DataFolderGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>

#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "base/FileIo.h"
#include "setup/DataFolder.h"

namespace kelvora {

namespace {

// A request: "raise\n", or "open N\n" and N bytes of absolute paths, each ending with a 0 byte.
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kOpenRequest = "open ";
constexpr int kRequestMax = 256 * 1024; // bytes read from a peer
constexpr int kConnectMs = 2000;
constexpr int kSocketPathMax = 104; // bytes of a local socket's path (sockaddr_un)

// The files of a complete open request; nullopt while more bytes are awaited, an empty list
// for a request that is not one.
std::optional<QStringList> openRequestFiles(const QByteArray& request)
{
    const qsizetype end = request.indexOf('\n');
    // With no newline yet it keeps waiting, but a request that has filled kRequestMax without one
    // is refused as an empty list.
    if (end < 0)
        return request.size() < kRequestMax ? std::nullopt : std::optional<QStringList>(QStringList());
    bool ok = false;
    // The count lies between "open " and the newline: "open 12\n" gives end 7 and size 12, so the
    // whole request is 20 bytes.
    const qsizetype size = request.mid(kOpenRequest.size(), end - kOpenRequest.size()).toLongLong(&ok);
    // A count that is not a number, is negative or would pass kRequestMax refuses the request.
    if (!ok || size < 0 || end + 1 + size > kRequestMax)
        return QStringList();
    if (request.size() < end + 1 + size)
        return std::nullopt;
    QStringList files;
    // Each path ends in a 0 byte, so the split leaves an empty last piece; that piece and every
    // relative path fail isAbsolutePath and are dropped.
    for (const QByteArray& path : request.mid(end + 1, size).split('\0'))
        if (QDir::isAbsolutePath(QFile::decodeName(path)))
            files.append(QFile::decodeName(path));
    return files;
}

} // namespace

DataFolderGuard::DataFolderGuard(const std::string& dir)
    : lock_(QFile::decodeName(fileio::JoinPath(dir, kLockFileName).c_str())), socketName_(socketName(dir))
{
    // The lock lasts the whole run: it is stale only when its process is gone, never by age.
    lock_.setStaleLockTime(0);
    // Only the same user may connect to the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.setMaxPendingConnections(4);
    connect(&server_, &QLocalServer::newConnection, this, &DataFolderGuard::answer);
}

DataFolderGuard::~DataFolderGuard() { server_.close(); }

DataFolderGuard::Lock DataFolderGuard::acquire()
{
    // tryLock(0) does not wait.
    if (lock_.tryLock(0))
        return Lock::Taken;
    // LockFailedError alone means another process holds the lock; any other error means no lock
    // file could be made.
    return lock_.error() == QLockFile::LockFailedError ? Lock::HeldByOther : Lock::Unavailable;
}

QString DataFolderGuard::socketName(const std::string& dir)
{
    const QFileInfo info(QFile::decodeName(dir.c_str()));
    // The canonical path is empty for a folder that does not exist; when it exists, two spellings
    // of one folder give one socket name.
    const QString path = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    // The key is the first 32 hex digits of the SHA-256 of the UTF-8 path.
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString inRuntime = runtime + "/kelvora-" + key;
    // The encoded path must stay under 104 bytes to fit a socket address with its ending 0.
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir()
        && QFile::encodeName(inRuntime).size() < kSocketPathMax)
        return inRuntime;
#ifdef Q_OS_UNIX
    // The user id keeps users who share the temporary folder from meeting on one name.
    return "kelvora-" + QString::number(::getuid()) + "-" + key;
#else
    return "kelvora-" + key;
#endif
}

void DataFolderGuard::listen()
{
    if (server_.listen(socketName_))
        return;
    // A socket left by a run that was killed: this run holds the lock, so nobody owns it.
    if (server_.serverError() == QAbstractSocket::AddressInUseError && lock_.isLocked()) {
        // The old socket is removed only while this run holds the lock.
        QLocalServer::removeServer(socketName_);
        server_.listen(socketName_);
    }
}

void DataFolderGuard::answer()
{
    // Each pending connection is taken in turn.
    while (QLocalSocket* peer = server_.nextPendingConnection()) {
        peer->setReadBufferSize(kRequestMax);
        // Each peer deletes itself once it disconnects, including after this side's own
        // disconnectFromServer.
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        // The buffer is shared so every call of serve, now and on readyRead, appends to the same
        // bytes.
        auto request = std::make_shared<QByteArray>();
        auto serve = [this, peer, request] {
            // Reading at most what is left below kRequestMax keeps the request within the cap.
            request->append(peer->read(kRequestMax - request->size()));
            if (request->startsWith(kOpenRequest)) {
                const std::optional<QStringList> files = openRequestFiles(*request);
                if (!files)
                    return;
                // For a whole request the peer is dropped and the window raised; files are queued
                // while there is no window, and an empty list sends nothing.
                peer->disconnectFromServer();
                raiseWindow();
                if (!window_)
                    waiting_ += *files;
                else if (!files->isEmpty())
                    emit filesToOpen(*files);
                return;
            }
            // Six bytes are awaited; anything but exactly "raise\n" is dropped without action.
            if (request->size() < kRaiseRequest.size())
                return;
            peer->disconnectFromServer();
            if (*request == kRaiseRequest)
                raiseWindow();
        };
        connect(peer, &QLocalSocket::readyRead, this, serve);
        // Bytes may already be buffered before readyRead is connected, so serve runs once at once.
        serve();
    }
}

void DataFolderGuard::raiseWindow()
{
    if (!window_)
        return;
    // Minimized is cleared and other states, such as maximized, are kept.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

bool DataFolderGuard::askToRaise(const QStringList& files)
{
    QByteArray request = kRaiseRequest.toByteArray();
    if (!files.isEmpty()) {
        QByteArray paths;
        for (const QString& file : files)
            paths += QFile::encodeName(file) + '\0';
        // For {"/a"} the paths are "/a" and a 0 byte, 3 bytes, so the request is "open 3\n/a" and
        // that 0 byte.
        request = kOpenRequest.toByteArray() + QByteArray::number(paths.size()) + '\n' + paths;
    }
    QLocalSocket socket;
    socket.connectToServer(socketName_);
    // No server within two seconds, as when no program runs on the folder, gives false.
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(request);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace kelvora
