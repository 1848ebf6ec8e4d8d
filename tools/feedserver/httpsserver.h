#pragma once

#include "servercert.h"

#include <httplib.h>

#include <QString>

#include <thread>

// An HTTPS server on 127.0.0.1, at a free port, presenting Cert's server certificate. Add
// the routes to Http() before Start(); the server stops when the object ends. Neither
// copied nor moved: its thread serves this object.
class THttpsServer {
public:
    // Throws std::runtime_error when the certificate cannot be used or no port is free.
    explicit THttpsServer(const TServerCert& Cert);
    ~THttpsServer();

    httplib::SSLServer& Http() { return FServer; }
    // Serves on a thread of its own; returns once the server takes connections. Throws
    // std::runtime_error when it does not within 2 s.
    void Start();
    int Port() const { return FPort; }
    QString BaseUrl() const;

private:
    httplib::SSLServer FServer;
    int FPort = 0;
    std::thread FThread;
};
