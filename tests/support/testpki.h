#pragma once

#include "servercert.h"

#include <QString>

// Certificates made when a test starts: a test authority (CaFile), a server certificate for
// 127.0.0.1 that it signed, and a second server certificate signed by an authority nobody
// trusts. Files are PEM in Folder.
struct TTestPki : TServerCert {
    QString UntrustedCertFile;
    QString UntrustedKeyFile;
};

TTestPki MakeTestPki(const QString& Folder);
