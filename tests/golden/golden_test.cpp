// Every picture the user sees or copies, compared by digest with the one recorded in
// tests/data/golden/digests.txt: the base map under several colour settings, tavrel-cli map
// on every real detail document, and the window's three clipboard croppings. A change to the
// painting code that alters a single pixel fails here; the failure prints the new line to
// record when the change is meant.

#include "app/mainform.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "core/folder.h"
#include "feed/details.h"
#include "feed/eqlist.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

const QString GoldenDir = QStringLiteral(TAVREL_TEST_DATA "/golden/");

const QStringList DetailDocuments = {
    QStringLiteral("20260728162848_20260728162718_VXSE51_0.json"),
    QStringLiteral("20260728163148_20260728162718_VXSE5k_1.json"),
    QStringLiteral("20260728203023_20260728162718_VXSE61_0.json"),
};

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    return file.readAll();
}

// The recorded digests: one "NAME DIGEST" line each.
std::map<std::string, std::string> RecordedDigests()
{
    std::map<std::string, std::string> digests;
    for (const QByteArray& line : ReadFile(GoldenDir + QStringLiteral("digests.txt")).split('\n')) {
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0)
            digests[line.left(space).toStdString()] = line.mid(space + 1).trimmed().toStdString();
    }
    return digests;
}

// SHA-256 of the size and the ARGB pixels, so the PNG encoder's choices do not count.
std::string PixelDigest(const QImage& Image)
{
    if (Image.isNull())
        return "null";
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(argb.width()) + 'x' + QByteArray::number(argb.height()));
    for (int y = 0; y < argb.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(argb.constScanLine(y)), argb.width() * 4));
    return hash.result().toHex().toStdString();
}

void ExpectRecorded(const std::string& Name, const std::string& Digest)
{
    static const std::map<std::string, std::string> recorded = RecordedDigests();
    const auto found = recorded.find(Name);
    const std::string expected = found == recorded.end() ? "(not recorded)" : found->second;
    EXPECT_EQ(Digest, expected) << "record the new picture as:\n" << Name << ' ' << Digest;
}

// tavrel-cli with ARGS and "-o OUT.png"; the picture's digest, or "exit N" when it fails.
std::string CliPictureDigest(const QTemporaryDir& Folder, QStringList Args)
{
    const QString out = Folder.filePath(QStringLiteral("out.png"));
    QFile::remove(out);
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    cli.setProcessEnvironment(env);
    cli.setWorkingDirectory(Folder.path());
    cli.start(QStringLiteral(TAVREL_CLI), Args << QStringLiteral("-o") << out);
    EXPECT_TRUE(cli.waitForFinished(60000));
    if (cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0)
        return "exit" + std::to_string(cli.exitCode());
    return PixelDigest(QImage(out));
}

TEST(GoldenPictures, BaseMapUnderColourSettings)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ExpectRecorded("basemap defaults", CliPictureDigest(folder, {QStringLiteral("basemap")}));
    for (const char* ini : {"mono.ini", "gradients.ini", "foreign-off.ini", "strong-borders.ini"}) {
        // the settings file is copied: the tool logs beside it
        const QString copy = folder.filePath(QString::fromLatin1(ini));
        ASSERT_TRUE(QFile::copy(GoldenDir + QString::fromLatin1(ini), copy));
        ExpectRecorded(std::string("basemap ") + ini,
                       CliPictureDigest(folder, {QStringLiteral("basemap"), QStringLiteral("--ini"), copy}));
    }
}

TEST(GoldenPictures, CliMapOfEveryDetailDocument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& document : DetailDocuments)
        for (const QString& crop : {QStringLiteral("roi"), QStringLiteral("full")})
            ExpectRecorded("map " + crop.toStdString() + ' ' + document.toStdString(),
                           CliPictureDigest(folder, {QStringLiteral("map"), QStringLiteral(TAVREL_TEST_DATA "/") + document,
                                                     QStringLiteral("--crop"), crop}));
}

// The records of the three reports as the first poll of their list brings them.
std::map<QString, TJmaRec> ListedRecords()
{
    const QByteArray list = ReadFile(QStringLiteral(TAVREL_TEST_DATA "/list_kumamoto.json"));
    TJmaRecList listed;
    ReadEqList(list, {}, listed);
    std::map<QString, TJmaRec> records;
    for (const auto& rec : listed)
        records[rec->Json] = *rec;
    return records;
}

QImage Copy(QAction* Item)
{
    QGuiApplication::clipboard()->clear();
    Item->trigger();
    return QGuiApplication::clipboard()->image();
}

TEST(GoldenPictures, WindowCopiesOfEveryDetailDocument)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TMainFormOptions options;
    // nothing listens there: the polls fail at once and bring no report of their own
    options.Endpoint = QStringLiteral("https://127.0.0.1:9");
    options.Folder = folder.path();
    options.AccessIntervalSec = 300;
    std::map<QString, TJmaRec> records = ListedRecords();
    ASSERT_EQ(records.size(), std::size_t(DetailDocuments.size()));
    for (const QString& document : DetailDocuments) {
        TMainForm form(options);
        form.resize(600, 500);
        form.show();
        QApplication::processEvents();
        TJmaRec& rec = records.at(document);
        ASSERT_TRUE(FillDetails(rec, ReadFile(QStringLiteral(TAVREL_TEST_DATA "/") + document)));
        form.ShowItem(rec);
        form.ShowDetails(rec);
        QApplication::processEvents();
        const std::string name = ' ' + document.toStdString();
        ExpectRecorded("copy region-of-interest" + name, PixelDigest(Copy(form.Ui().PaintBox1->CopyMenu().MenuItem1)));
        ExpectRecorded("copy as-shown" + name, PixelDigest(Copy(form.Ui().PaintBox1->CopyMenu().MenuItem3)));
        ExpectRecorded("copy whole-map" + name, PixelDigest(Copy(form.Ui().PaintBox1->CopyMenu().MenuItem4)));
    }
    SetAppFolder({});
}

}  // namespace
