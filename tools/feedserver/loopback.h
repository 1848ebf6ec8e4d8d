#pragma once

#include <QString>

// A TCP socket listening on 127.0.0.1 at a free port, which it writes to Port. Throws
// std::runtime_error when it cannot listen.
int ListenOnLoopback(int& Port);

// The address of an HTTPS server on 127.0.0.1 at Port: scheme, host and port.
QString LoopbackUrl(int Port);
