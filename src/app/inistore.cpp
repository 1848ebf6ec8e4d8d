/*
 * Keeps the settings file as ordered sections of ordered entries, each list paired with a hash
 * from case-folded name to position. Load reads the file through ReadSettingsFile and Utf8Text,
 * which refuse what cannot be held, and ParseText fills the store through SectionFor and
 * WriteString, the same path a caller's writes take. ToBytes serialises in stored order, and
 * UpdateFile writes that to a temporary file beside the target and renames it over. Positions stay
 * valid because entries and sections are only appended, and Load clears lists and indexes
 * together.
 */
#include "app/inistore.h"

#include "core/posixfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

QString Folded(const QString& Name)
{
    return Name.toCaseFolded();
}

bool IsBlank(QChar C)
{
    // Every code unit up to the space counts as blank, so tabs and other control characters at a
    // line's edge are stripped with spaces.
    return C.unicode() <= u' ';
}

QString StripBlanks(QStringView Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && IsBlank(Text[begin]))
        ++begin;
    while (end > begin && IsBlank(Text[end - 1]))
        --end;
    return Text.sliced(begin, end - begin).toString();
}

std::runtime_error FileError(const QString& FileName, const QString& Message)
{
    return std::runtime_error((FileName + QStringLiteral(": ") + Message).toStdString());
}

std::runtime_error SystemError(const QString& FileName, int Error)
{
    return FileError(FileName, ErrnoText(Error));
}

// Opened without blocking, so that a FIFO put in the file's place cannot hang the reader.
QByteArray ReadSettingsFile(const QString& FileName, bool& Missing)
{
    const QByteArray path = QFile::encodeName(FileName);
    TUniqueFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        // Only ENOENT means missing and leaves the store empty; any other open failure, such as
        // denied permission, throws.
        Missing = errno == ENOENT;
        if (Missing)
            return {};
        throw SystemError(FileName, errno);
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw SystemError(FileName, errno);
    // The checks run on the open descriptor, so the file checked is the file read even if the path
    // is replaced meanwhile.
    if (!S_ISREG(st.st_mode))
        throw FileError(FileName, QStringLiteral("not a regular file"));
    if (st.st_size > IniStore::MaxFileSize)
        throw FileError(FileName, QStringLiteral("larger than %1 bytes").arg(IniStore::MaxFileSize));
    // The buffer is one byte larger than the limit so that a file grown since fstat is caught:
    // 1048577 bytes read fill it, and the check after the loop throws.
    QByteArray bytes(IniStore::MaxFileSize + 1, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        // An interrupted read is retried; a read of zero bytes is the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw SystemError(FileName, errno);
        if (n == 0)
            break;
        done += n;
    }
    if (done > IniStore::MaxFileSize)
        throw FileError(FileName, QStringLiteral("larger than %1 bytes").arg(IniStore::MaxFileSize));
    bytes.truncate(done);
    return bytes;
}

// The text of a file the store can write back unchanged: UTF-8 without NUL bytes (a UTF-16
// file has them); none for anything else. A leading byte-order mark is skipped, as
// QString::fromUtf8 skips it for Parse.
std::optional<QString> Utf8Text(const QByteArray& Bytes)
{
    if (Bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(Bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The file a save replaces: the target of a symbolic link rather than the link itself.
QString SaveTarget(const QString& FileName)
{
    // canonicalFilePath is empty for a file that does not exist yet, so a first save writes to the
    // name as given.
    const QString target = QFileInfo(FileName).canonicalFilePath();
    return target.isEmpty() ? FileName : target;
}

}  // namespace

IniStore::IniStore(QString FileName) : FFileName(std::move(FileName)) {}

void IniStore::Load()
{
    // The store is emptied before reading, so a throw leaves it empty rather than holding the old
    // content.
    FSections.clear();
    FSectionIndex.clear();
    bool missing = false;
    const QByteArray bytes = ReadSettingsFile(FFileName, missing);
    if (missing)
        return;
    std::optional<QString> text = Utf8Text(bytes);
    if (!text)
        throw FileError(FFileName, QStringLiteral("not UTF-8 text"));
    ParseText(std::move(*text));
}

void IniStore::Parse(const QByteArray& Bytes)
{
    // Unlike Load, this neither clears the store nor rejects bad UTF-8: fromUtf8 replaces invalid
    // sequences, and the parsed entries merge into what the store already holds.
    ParseText(QString::fromUtf8(Bytes));
}

void IniStore::ParseText(QString Text)
{
    if (Text.startsWith(QChar(0xFEFF)))
        Text.remove(0, 1);
    // CR LF is replaced first, then lone CR, so both kinds of line end split lines and a CR LF
    // never becomes two line breaks.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QString section;
    bool inSection = false;
    for (QStringView raw : QStringView(Text).split(QLatin1Char('\n'))) {
        const QString line = StripBlanks(raw);
        // Lines starting with ';' are comments; they are not stored, so a save drops them.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        // A header needs only its two brackets; "[]" names a section with the empty name.
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            inSection = true;
            // The section is created even when it has no keys, so an empty section still survives
            // a save.
            SectionFor(section);
            continue;
        }
        // Lines before the first header belong to no section and are dropped.
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=' becomes a key with an empty value; a key repeated in a section keeps
        // its last value, since WriteString overwrites it.
        if (eq < 0)
            WriteString(section, line, QString());
        else
            WriteString(section, StripBlanks(QStringView(line).first(eq)), StripBlanks(QStringView(line).sliced(eq + 1)));
    }
}

QString IniStore::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const auto* section = FindSection(Section);
    if (!section)
        return Default;
    const auto it = section->Index.constFind(Folded(Key));
    return it == section->Index.cend() ? Default : section->Entries[*it].Value;
}

void IniStore::WriteString(const QString& Section, const QString& Key, const QString& Value)
{
    auto& section = SectionFor(Section);
    const QString folded = Folded(Key);
    const auto it = section.Index.constFind(folded);
    // A key already present in any letter case keeps its first spelling and position; only the
    // value changes.
    if (it != section.Index.cend()) {
        section.Entries[*it].Value = Value;
        return;
    }
    // The new position is the size before push_back, so Index and Entries stay in step.
    section.Index.insert(folded, section.Entries.size());
    section.Entries.push_back({Key, Value});
}

QStringList IniStore::Sections() const
{
    QStringList names;
    for (const Section& section : FSections)
        names << section.Name;
    return names;
}

QStringList IniStore::Keys(const QString& Section) const
{
    QStringList keys;
    if (const auto* section = FindSection(Section))
        for (const Entry& entry : section->Entries)
            keys << entry.Key;
    return keys;
}

QByteArray IniStore::ToBytes() const
{
    QString text;
    for (const Section& section : FSections) {
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // The three bytes are the UTF-8 byte-order mark, which ParseText removes again on reading.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void IniStore::UpdateFile() const
{
    const QString target = SaveTarget(FFileName);
    const QByteArray path = QFile::encodeName(target);
    const QByteArray temp = path + ".new";
    ::unlink(temp.constData());
    TUniqueFd fd(::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        throw SystemError(target, errno);
    try {
        struct stat old {};
        // The new file takes the old file's permission bits, so a file the user restricted stays
        // restricted; a first save gets 0666 less the umask.
        if (::stat(path.constData(), &old) == 0)
            ::fchmod(fd.Get(), old.st_mode & 07777);
        if (!WriteAll(fd.Get(), ToBytes()))
            throw SystemError(target, errno);
        // fsync makes the data durable before the rename points the name at it; Close is checked
        // because a close can report a write error.
        if (::fsync(fd.Get()) != 0 || !fd.Close())
            throw SystemError(target, errno);
        if (::rename(temp.constData(), path.constData()) != 0)
            throw SystemError(target, errno);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    // The folder is synced so that the renamed entry itself survives a crash; failing to open the
    // folder is not an error, since the file is already in place.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    TUniqueFd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
}

const IniStore::Section* IniStore::FindSection(const QString& Name) const
{
    const auto it = FSectionIndex.constFind(Folded(Name));
    return it == FSectionIndex.cend() ? nullptr : &FSections[*it];
}

IniStore::Section& IniStore::SectionFor(const QString& Name)
{
    const QString folded = Folded(Name);
    const auto it = FSectionIndex.constFind(folded);
    if (it != FSectionIndex.cend())
        return FSections[*it];
    // Lookup goes through the folded name, but the section keeps the spelling of its first use,
    // which ToBytes writes.
    FSectionIndex.insert(folded, FSections.size());
    FSections.push_back({Name, {}, {}});
    return FSections.back();
}
