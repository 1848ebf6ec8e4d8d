#pragma once

#include "testpki.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// A TLS server that takes one connection at a time, reads the request head and then does
// what its mode says. For the cases a well-behaved server cannot show.
class TRawTlsServer {
public:
    enum class TMode {
        Answer,  // answers 200 with the body "[]" and closes
        Reset,   // resets the connection
        Stall,   // sends nothing until the server is destroyed
        Trickle, // answers 200 with a long body, ten bytes a second, until the client leaves
    };
    struct TOptions {
        TMode Mode = TMode::Answer;
        bool Tls13Only = false;
        bool Untrusted = false;  // presents a certificate that the test authority did not sign
    };
    TRawTlsServer(const TTestPki& Pki, TOptions Options);
    ~TRawTlsServer();
    QString BaseUrl() const;
    // The head of the last request read, as it arrived.
    QByteArray LastRequest() const;
    int Requests() const { return FRequests.load(); }

private:
    void Serve();
    void ServeOne(int Socket);
    QByteArray ReadHead(struct ssl_st* Ssl);

    struct TContextFree {
        void operator()(struct ssl_ctx_st* Context) const;
    };

    TOptions FOptions;
    std::unique_ptr<struct ssl_ctx_st, TContextFree> FContext;
    int FListener = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::atomic<int> FRequests{0};
    mutable std::mutex FLock;
    QByteArray FLastRequest;
    std::thread FThread;
};
