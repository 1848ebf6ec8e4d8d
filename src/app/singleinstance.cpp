#include "app/singleinstance.h"

#include "core/log.h"
#include "core/posixfile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace {

const QByteArray ShowRequest = "show\n";
const QByteArray ShownReply = "shown\n";
constexpr int ConnectRetryMs = 50;
// A caller that sends more than a request line, or does not end its line in time, is dropped.
constexpr qsizetype MaxRequestBytes = 64;
constexpr int RequestTimeoutMs = 5000;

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

// The socket address of Path; none when the path is too long for one.
std::optional<sockaddr_un> SocketAddress(const QString& Path)
{
    const QByteArray bytes = QFile::encodeName(Path);
    sockaddr_un address{};
    if (bytes.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    return address;
}

TUniqueFd NewSocket()
{
    return TUniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

// Waits up to TimeoutMs for Fd to become ready for Events; false at the time-out or on an error.
bool WaitFor(int Fd, short Events, int TimeoutMs)
{
    pollfd fd{Fd, Events, 0};
    int ready = 0;
    do {
        ready = ::poll(&fd, 1, TimeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Reads one line from a blocking socket, waiting up to the deadline; empty when none came.
QByteArray ReadLine(int Fd, const QDeadlineTimer& Deadline)
{
    QByteArray line;
    char byte = 0;
    while (line.size() < MaxRequestBytes
           && WaitFor(Fd, POLLIN, static_cast<int>(std::max<qint64>(1, Deadline.remainingTime())))) {
        const ssize_t n = ::recv(Fd, &byte, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line += byte;
        if (byte == '\n')
            return line;
    }
    return {};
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
{
}

TSingleInstance::~TSingleInstance()
{
    if (FServer.IsOpen()) {
        delete FServerNotifier;
        FServer.Close();
        ::unlink(QFile::encodeName(FServerPath).constData());
    }
    // the lock closes with FLock and its file stays: removing it could let a start that
    // already opened it lock a file that no later start sees
}

bool TSingleInstance::Claim()
{
    const QString lockPath = FServerPath + QStringLiteral(".lock");
    FLock = TUniqueFd(::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!FLock.IsOpen()) {
        // no lock can be had at all (an unwritable runtime folder): run unguarded
        WriteLog(QStringLiteral("TSingleInstance.Claim"), QStringLiteral("cannot make the lock ") + lockPath);
        return true;
    }
    int locked = 0;
    do {
        locked = ::flock(FLock.Get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool held = errno == EWOULDBLOCK;
        if (!held)
            WriteLog(QStringLiteral("TSingleInstance.Claim"), QStringLiteral("cannot lock ") + lockPath + u' ' + ErrnoText());
        return !held;
    }
    if (!Listen())
        WriteLog(QStringLiteral("TSingleInstance.Claim"), QStringLiteral("cannot listen on ") + FServerPath + u' ' + ErrnoText());
    return true;
}

// The socket is bound under a temporary name in a folder only the user can enter, and then
// renamed into place, so that no other user can ever reach it; a socket left by a viewer
// that died is replaced.
bool TSingleInstance::Listen()
{
    const std::optional<sockaddr_un> address = SocketAddress(FServerPath);
    QByteArray privateFolder = QFile::encodeName(FServerPath + QStringLiteral(".XXXXXX"));
    if (!address || ::mkdtemp(privateFolder.data()) == nullptr) {
        errno = address ? errno : ENAMETOOLONG;
        return false;
    }
    const QByteArray bound = privateFolder + "/s";
    const std::optional<sockaddr_un> boundAddress = SocketAddress(QFile::decodeName(bound));
    TUniqueFd fd = NewSocket();
    const bool listening = boundAddress && fd.IsOpen()
        && ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&*boundAddress), sizeof *boundAddress) == 0
        && ::chmod(bound.constData(), S_IRWXU) == 0 && ::listen(fd.Get(), SOMAXCONN) == 0
        && ::rename(bound.constData(), address->sun_path) == 0;
    const int saved = boundAddress ? errno : ENAMETOOLONG;
    ::unlink(bound.constData());
    ::rmdir(privateFolder.constData());
    if (!listening) {
        fd.Close();
        errno = saved;
        return false;
    }
    FServer = std::move(fd);
    FServerNotifier = new QSocketNotifier(FServer.Get(), QSocketNotifier::Read, this);
    connect(FServerNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
    return true;
}

void TSingleInstance::Accept()
{
    const int client = ::accept4(FServer.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    auto* notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
    // a disabled notifier marks a client already dropped, whose descriptor may be reused
    const auto drop = [notifier, client] {
        if (!notifier->isEnabled())
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(client);
    };
    QTimer::singleShot(RequestTimeoutMs, notifier, drop);
    auto request = std::make_shared<QByteArray>();
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, request, client, drop] {
        char bytes[MaxRequestBytes];
        ssize_t n = 0;
        while ((n = ::recv(client, bytes, sizeof bytes, 0)) > 0)
            request->append(bytes, n);
        const bool open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        const qsizetype lineEnd = request->indexOf('\n');
        if (open && lineEnd < 0 && request->size() < MaxRequestBytes)
            return;
        if (lineEnd >= 0 && request->left(lineEnd + 1) == ShowRequest)
            Answer(client);
        drop();
    });
}

void TSingleInstance::Answer(int Client)
{
    if (OnActivate)
        OnActivate();
    // a reply of a few bytes fits in the fresh socket's buffer: this never waits
    SendAll(Client, ShownReply);
}

bool TSingleInstance::ActivateRunning(int TimeoutMs)
{
    const QDeadlineTimer deadline(TimeoutMs);
    const std::optional<sockaddr_un> address = SocketAddress(FServerPath);
    if (!address) {
        WriteLog(QStringLiteral("TSingleInstance.ActivateRunning"), QStringLiteral("the socket path is too long"));
        return false;
    }
    // the viewer that holds the lock may not listen yet
    TUniqueFd fd = NewSocket();
    while (fd.IsOpen() && ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        const int error = errno;
        fd.Close();
        if (deadline.hasExpired()) {
            errno = error;
            break;
        }
        QThread::msleep(ConnectRetryMs);
        fd = NewSocket();
    }
    if (!fd.IsOpen()) {
        WriteLog(QStringLiteral("TSingleInstance.ActivateRunning"), ErrnoText());
        return false;
    }
    const bool shown = SendAll(fd.Get(), ShowRequest) && ReadLine(fd.Get(), deadline) == ShownReply;
    fd.Close();
    if (!shown)
        WriteLog(QStringLiteral("TSingleInstance.ActivateRunning"), QStringLiteral("the running viewer did not answer"));
    return shown;
}
