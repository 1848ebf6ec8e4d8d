#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// The settings file held in memory. Sections and keys keep the order in which they were
// first read or written, names are matched without regard to letter case, and sections and
// keys the program does not use are kept and written back.
class IniStore {
public:
    explicit IniStore(QString FileName = {});

    const QString& FileName() const { return FFileName; }

    // Reads the file whole, replacing what the store held. A missing file leaves the store
    // empty. Anything but a regular file of at most MaxFileSize bytes of UTF-8 text (a FIFO,
    // a device, a folder, a huge file, UTF-16) is not read at all and throws
    // std::runtime_error, as does a file that cannot be read.
    void Load();
    static constexpr qint64 MaxFileSize = qint64{1} << 20;

    // Reads the text of a settings file: UTF-8, a leading byte-order mark skipped. Takes time
    // in proportion to the text's length, however many sections and keys it holds.
    void Parse(const QByteArray& Bytes);

    // The value of Key in Section, or Default when there is no such key.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    void WriteString(const QString& Section, const QString& Key, const QString& Value);

    QStringList Sections() const;
    QStringList Keys(const QString& Section) const;

    // The whole store as the file holds it: UTF-8 with a byte-order mark, CR LF line ends,
    // an empty line after each section.
    QByteArray ToBytes() const;

    // Replaces the file (or the file a symbolic link names) with ToBytes() through a
    // temporary file in the same folder, written, flushed to the disk and renamed over it,
    // so that neither a crash nor a full disk can leave half a file. On any failure the old
    // file stays as it was, the temporary file is removed, and std::runtime_error is thrown.
    void UpdateFile() const;

private:
    struct Entry {
        QString Key;
        QString Value;
    };
    // Names are looked up through their case-folded form, so that a file of many keys or
    // sections is read in linear time.
    struct Section {
        QString Name;
        std::vector<Entry> Entries;
        QHash<QString, std::size_t> Index;
    };

    void ParseText(QString Text);
    const Section* FindSection(const QString& Name) const;
    Section& SectionFor(const QString& Name);

    QString FFileName;
    std::vector<Section> FSections;
    QHash<QString, std::size_t> FSectionIndex;
};
