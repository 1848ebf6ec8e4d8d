#include "httpsserver.h"

#include "loopback.h"

#include <chrono>
#include <stdexcept>

THttpsServer::THttpsServer(const TServerCert& Cert)
    : FServer(Cert.CertFile.toLocal8Bit().constData(), Cert.KeyFile.toLocal8Bit().constData())
{
    if (!FServer.is_valid())
        throw std::runtime_error("the server cannot use its certificate");
    // As web servers do: the last piece of an answer leaves when it is written, not when the
    // client has acknowledged the piece before (up to 40 ms on loopback). Connections take
    // it from the listening socket.
    FServer.set_tcp_nodelay(true);
    FPort = FServer.bind_to_any_port("127.0.0.1");
    if (FPort <= 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
}

THttpsServer::~THttpsServer()
{
    FServer.stop();
    if (FThread.joinable())
        FThread.join();
}

void THttpsServer::Start()
{
    FThread = std::thread([this] { FServer.listen_after_bind(); });
    for (int i = 0; i < 200 && !FServer.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!FServer.is_running())
        throw std::runtime_error("the server on 127.0.0.1 did not start within 2 s");
}

QString THttpsServer::BaseUrl() const
{
    return LoopbackUrl(FPort);
}
