#include "app/singleinstance.h"

#include "core/log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray ShownReply = "shown\n";
constexpr int AnswerTimeoutMs = 1000;

QString CanonicalFolder(const QString& Folder)
{
    const QString canonical = QFileInfo(Folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(Folder).absolutePath()) : canonical;
}

QString RuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

}  // namespace

QString TSingleInstance::ServerPath(const QString& SettingsFolder)
{
    const QByteArray hash =
        QCryptographicHash::hash(CanonicalFolder(SettingsFolder).toUtf8(), QCryptographicHash::Sha256).toHex();
    return RuntimeFolder() + QStringLiteral("/tavrel-") + QString::fromLatin1(hash.left(24));
}

TSingleInstance::TSingleInstance(const QString& SettingsFolder, QObject* Parent)
    : QObject(Parent)
    , FServerPath(ServerPath(SettingsFolder))
    , FLock(FServerPath + QStringLiteral(".lock"))
{
    // only a dead holder makes a lock stale, never its age
    FLock.setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
}

bool TSingleInstance::Claim()
{
    if (!FLock.tryLock(0)) {
        if (FLock.error() != QLockFile::LockFailedError) {
            // no lock can be had at all (an unwritable runtime folder): run unguarded
            WriteLog(QStringLiteral("TSingleInstance.Claim"), QStringLiteral("cannot make the lock ") + FLock.fileName());
            return true;
        }
        return false;
    }
    // a socket left by a viewer that died would make listen fail
    QLocalServer::removeServer(FServerPath);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FServerPath)) {
        WriteLog(QStringLiteral("TSingleInstance.Claim"), FServer->errorString());
        return true;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::Answer);
    return true;
}

void TSingleInstance::Answer()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ShowRequest) {
                if (OnActivate)
                    OnActivate();
                socket->write(ShownReply);
            }
            socket->disconnectFromServer();
        });
    }
}

bool TSingleInstance::ActivateRunning(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket socket;
    // the viewer that holds the lock may not listen yet
    while (true) {
        socket.connectToServer(FServerPath);
        if (socket.waitForConnected(AnswerTimeoutMs))
            break;
        if (deadline.hasExpired()) {
            WriteLog(QStringLiteral("TSingleInstance.ActivateRunning"), socket.errorString());
            return false;
        }
        QThread::msleep(50);
    }
    socket.write(ShowRequest);
    socket.waitForBytesWritten(AnswerTimeoutMs);
    while (!socket.canReadLine() && socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
    }
    const bool shown = socket.canReadLine() && socket.readLine() == ShownReply;
    if (!shown)
        WriteLog(QStringLiteral("TSingleInstance.ActivateRunning"), QStringLiteral("the running viewer did not answer"));
    return shown;
}
