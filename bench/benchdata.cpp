/*
 * Reads one named test-data file whole, or empty bytes when it cannot be opened.
 */
#include "benchdata.h"

#include <QFile>
#include <QString>

QByteArray TestData(const char* Name)
{
    QFile file(QStringLiteral(TAVREL_TEST_DATA "/") + QString::fromUtf8(Name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
