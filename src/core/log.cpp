#include "core/log.h"

#include "core/posixfile.h"

#include <QDateTime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString EscapeOf(char16_t C)
{
    switch (C) {
    case u'\r':
        return QStringLiteral("\\r");
    case u'\n':
        return QStringLiteral("\\n");
    case u'\t':
        return QStringLiteral("\\t");
    default:
        return C < 0x100 ? QLatin1String("\\x") + Hex(C, 2) : QLatin1String("\\u") + Hex(C, 4);
    }
}

// Appends Text to Line with its control characters escaped, as far as Line stays within
// Limit; false when it stopped short. An escape or a surrogate pair is never split.
bool AppendEscaped(QString& Line, QStringView Text, qsizetype Limit)
{
    qsizetype i = 0;
    while (i < Text.size()) {
        qsizetype plainEnd = i;
        while (plainEnd < Text.size() && !IsControl(Text[plainEnd].unicode()))
            ++plainEnd;
        if (plainEnd - i > Limit - Line.size()) {
            qsizetype end = i + (Limit - Line.size());
            if (end > i && Text[end - 1].isHighSurrogate() && Text[end].isLowSurrogate())
                --end;
            Line += Text.sliced(i, end - i);
            return false;
        }
        Line += Text.sliced(i, plainEnd - i);
        i = plainEnd;
        if (i == Text.size())
            break;
        const QString escape = EscapeOf(Text[i].unicode());
        if (Line.size() + escape.size() > Limit)
            return false;
        Line += escape;
        ++i;
    }
    return true;
}

// Appends "Name-Msg" to Line as far as Line stays within Limit; false when it was cut.
bool AppendEntry(QString& Line, const QString& Name, const QString& Msg, qsizetype Limit)
{
    if (!AppendEscaped(Line, Name, Limit) || Line.size() >= Limit)
        return false;
    Line += u'-';
    return AppendEscaped(Line, Msg, Limit);
}

QByteArray FormatLine(const QString& Name, const QString& Msg)
{
    const QString head = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + u':';
    QString line = head;
    if (!AppendEntry(line, Name, Msg, MaxLogLineLength)) {
        const QString mark = QStringLiteral("… [cut from %1 characters]").arg(Name.size() + 1 + Msg.size());
        line = head;
        AppendEntry(line, Name, Msg, MaxLogLineLength - mark.size());
        line += mark;
    }
    return (line + QStringLiteral("\r\n")).toUtf8();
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
