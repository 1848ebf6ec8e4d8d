#include "testpki.h"

#include <QDir>

#include <stdexcept>

TTestPki MakeTestPki(const QString& Folder)
{
    const TServerCert trusted = MakeServerCert(Folder);
    // A second authority of its own signs the untrusted certificate; no client trusts it.
    const QString otherFolder = Folder + QStringLiteral("/untrusted");
    if (!QDir().mkpath(otherFolder))
        throw std::runtime_error("cannot make " + otherFolder.toStdString());
    const TServerCert untrusted = MakeServerCert(otherFolder);
    return {trusted, untrusted.CertFile, untrusted.KeyFile};
}
