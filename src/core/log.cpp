#include "core/log.h"

#include "core/posixfile.h"

#include <QDateTime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::mutex logLock;
std::atomic<qint64> sizeLimit{DefaultLogSizeLimit};

bool IsControl(char16_t C)
{
    return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0x2028 || C == 0x2029;
}

QString Hex(char16_t C, int Width)
{
    return QString::number(C, 16).toUpper().rightJustified(Width, u'0');
}

QString Escaped(const QString& Text)
{
    if (std::none_of(Text.cbegin(), Text.cend(), [](QChar c) { return IsControl(c.unicode()); }))
        return Text;
    QString out;
    out.reserve(Text.size() + 16);
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (!IsControl(u))
            out += c;
        else if (u == u'\r')
            out += QLatin1String("\\r");
        else if (u == u'\n')
            out += QLatin1String("\\n");
        else if (u == u'\t')
            out += QLatin1String("\\t");
        else if (u < 0x100)
            out += QLatin1String("\\x") + Hex(u, 2);
        else
            out += QLatin1String("\\u") + Hex(u, 4);
    }
    return out;
}

QByteArray FormatLine(const QString& Name, const QString& Msg)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return (stamp + u':' + Escaped(Name) + u'-' + Escaped(Msg) + QStringLiteral("\r\n")).toUtf8();
}

TUniqueFd OpenLog(const QByteArray& Path)
{
    return TUniqueFd(::open(Path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
}

// Sets the log aside when Bytes more would take it past the limit, leaving Fd on the new log.
// When the log cannot be set aside, lines keep going to the full one: losing them would be
// worse, and there is no log to report it to.
void RotateIfFull(TUniqueFd& Fd, const QByteArray& Path, qsizetype Bytes)
{
    struct stat st {};
    if (::fstat(Fd.Get(), &st) != 0 || st.st_size == 0 || st.st_size + Bytes <= sizeLimit.load())
        return;
    if (std::rename(Path.constData(), (Path + ".1").constData()) == 0)
        Fd = OpenLog(Path);
}

}  // namespace

void SetLogSizeLimit(qint64 Bytes)
{
    sizeLimit = Bytes;
}

void WriteLog(const QString& Name, const QString& Msg)
{
    const QByteArray line = FormatLine(Name, Msg);
    const QByteArray path = LogFilePath().toLocal8Bit();
    std::lock_guard lock(logLock);
    TUniqueFd fd = OpenLog(path);
    if (!fd.IsOpen())
        return;
    RotateIfFull(fd, path, line.size());
    if (fd.IsOpen())
        WriteAll(fd.Get(), line);
}
