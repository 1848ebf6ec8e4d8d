/*
 * Builds the file name and default folder offered when the map is saved, and writes an image as
 * PNG. The result carries a status text, and a failure is also logged.
 */
#include "app/saveimage.h"

#include "core/log.h"

#include <QDir>
#include <QImageWriter>
#include <QStandardPaths>

namespace {

QString FileNamePart(QString Text)
{
    // Path separators and characters that are reserved in file names are replaced, together with
    // control characters.
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : Text) {
        if (c.category() == QChar::Other_Control || unsafe.contains(c))
            c = u'_';
    }
    // Trimming happens after replacement, so blanks left at either end are removed.
    Text = Text.trimmed();
    // a leading dot would hide the file
    for (qsizetype i = 0; i < Text.size() && Text[i] == u'.'; ++i)
        Text[i] = u'_';
    return Text;
}

}  // namespace

QString SaveImageFileName(const TJmaRec& Rec)
{
    // The origin time is used first, then the report's time, and the fixed name is used only when
    // both times are invalid.
    const TDateTime& time = Rec.OccurTime.isValid() ? Rec.OccurTime : Rec.ReportTime;
    QString name = time.isValid() ? time.toString(QStringLiteral("yyyyMMdd-HHmmss")) : QStringLiteral("tavrel");
    const QString epicenter = FileNamePart(Rec.EpicenterName);
    // An epicentre that ends up empty after cleaning adds no "_" part.
    if (!epicenter.isEmpty())
        name += u'_' + epicenter;
    return name + QStringLiteral(".png");
}

QString SaveImageDefaultPath(const TJmaRec& Rec)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder is used only if it is known and exists on disk.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + u'/' + SaveImageFileName(Rec);
}

TSaveImageResult SaveImageFile(const QImage& Image, const QString& FileName, const QString& LogName)
{
    QImageWriter writer(FileName, "png");
    // A null image is never handed to the writer and counts as a failure.
    if (!Image.isNull() && writer.write(Image))
        return {true, QStringLiteral("画像を保存しました: ") + FileName};
    // The log gets the writer's own reason, or the fact that there was no image.
    const QString reason = Image.isNull() ? QStringLiteral("no image to save") : writer.errorString();
    WriteLog(LogName, FileName + QStringLiteral(": ") + reason);
    return {false, QStringLiteral("画像を保存できませんでした: ") + FileName};
}
