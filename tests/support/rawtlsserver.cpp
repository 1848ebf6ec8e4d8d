/*
 * A TLS test server that runs on a thread of its own. The constructor loads the trusted or
 * untrusted certificate from the test PKI, listens on loopback and then starts Serve. Serve
 * accepts one socket at a time and hands it to ServeOne, which completes the handshake, reads the
 * request head, stores it under FLock, counts it and then acts as the mode says. Every loop checks
 * FStop, so the destructor can set it and join.
 */
#include "rawtlsserver.h"

#include "loopback.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

// Most waits last at most this long, so a set FStop is seen within about 50 ms: the poll on the
// listener, reads on an accepted socket, and the stall loop.
constexpr int ServeSliceMs = 50;

bool Readable(int Fd)
{
    pollfd entry{Fd, POLLIN, 0};
    // Timeout and error both give false; Serve then simply polls again.
    return ::poll(&entry, 1, ServeSliceMs) > 0;
}

}  // namespace

TRawTlsServer::TRawTlsServer(const TTestPki& Pki, TOptions Options)
    : FOptions(Options)
{
    FContext.reset(SSL_CTX_new(TLS_server_method()));
    const QString cert = Options.Untrusted ? Pki.UntrustedCertFile : Pki.CertFile;
    const QString key = Options.Untrusted ? Pki.UntrustedKeyFile : Pki.KeyFile;
    if (!FContext
        || SSL_CTX_use_certificate_file(FContext.get(), cert.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(FContext.get(), key.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot set up the TLS server");
    // Without this, the server also accepts any older version the library allows.
    if (Options.Tls13Only)
        SSL_CTX_set_min_proto_version(FContext.get(), TLS1_3_VERSION);
    FListener = ListenOnLoopback(FPort);
    // The thread starts last, once the context and the listener it uses are ready.
    FThread = std::thread([this] { Serve(); });
}

TRawTlsServer::~TRawTlsServer()
{
    // The loops in Serve and ServeOne see the flag when their current wait ends, and join then
    // returns.
    FStop = true;
    FThread.join();
    ::close(FListener);
}

void TRawTlsServer::TContextFree::operator()(ssl_ctx_st* Context) const
{
    SSL_CTX_free(Context);
}

QString TRawTlsServer::BaseUrl() const
{
    return LoopbackUrl(FPort);
}

QByteArray TRawTlsServer::LastRequest() const
{
    std::lock_guard lock(FLock);
    return FLastRequest;
}

void TRawTlsServer::Serve()
{
    while (!FStop) {
        if (!Readable(FListener))
            continue;
        const int socket = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        // The receive timeout turns a blocking SSL_accept or SSL_read into a 50 ms wait that fails
        // with EAGAIN, so the loops can check FStop between tries.
        const timeval slice{0, ServeSliceMs * 1000};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
        ServeOne(socket);
    }
}

QByteArray TRawTlsServer::ReadHead(SSL* Ssl)
{
    QByteArray head;
    char buffer[4096];
    // Stops at the blank line that ends the head, past 64 KiB, on stop, or on a read failure other
    // than the timeout; the result can hold the start of a body that arrived with the head.
    while (!FStop && !head.contains("\r\n\r\n") && head.size() < 65536) {
        const int n = SSL_read(Ssl, buffer, sizeof buffer);
        if (n > 0)
            head.append(buffer, n);
        else if (SSL_get_error(Ssl, n) != SSL_ERROR_WANT_READ && errno != EAGAIN)
            break;
    }
    return head;
}

void TRawTlsServer::ServeOne(int Socket)
{
    SSL* ssl = SSL_new(FContext.get());
    SSL_set_fd(ssl, Socket);
    int accepted = 0;
    // Up to 100 tries of one slice each, about 5 s, for the client to finish the handshake; a
    // failure that is not a timeout ends the tries at once.
    for (int i = 0; i < 100 && !FStop && accepted != 1; ++i) {
        accepted = SSL_accept(ssl);
        if (accepted != 1 && SSL_get_error(ssl, accepted) != SSL_ERROR_WANT_READ && errno != EAGAIN)
            break;
    }
    if (accepted == 1) {
        const QByteArray head = ReadHead(ssl);
        {
            std::lock_guard lock(FLock);
            FLastRequest = head;
        }
        // Counted after the head is stored, so a test that sees Requests grow also finds that
        // request in LastRequest.
        ++FRequests;
        if (FOptions.Mode == TMode::Answer) {
            static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n[]";
            // The length leaves out the terminating zero of the literal.
            SSL_write(ssl, answer, sizeof answer - 1);
            SSL_shutdown(ssl);
        } else if (FOptions.Mode == TMode::Trickle) {
            static const char head[] = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
            // Sends one of the 100000 announced body bytes every 100 ms, and stops once a write
            // fails because the client left.
            bool open = SSL_write(ssl, head, sizeof head - 1) > 0;
            while (open && !FStop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                open = SSL_write(ssl, "[", 1) > 0;
            }
        } else if (FOptions.Mode == TMode::Reset) {
            // A zero linger time makes the close below send a reset instead of an orderly close.
            const linger abortive{1, 0};
            ::setsockopt(Socket, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        } else {
            // Stall: the head has been read, but nothing is sent until the server is destroyed.
            while (!FStop)
                std::this_thread::sleep_for(std::chrono::milliseconds(ServeSliceMs));
        }
    }
    SSL_free(ssl);
    ::close(Socket);
}
