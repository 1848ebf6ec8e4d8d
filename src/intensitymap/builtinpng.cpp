/*
 * Reads built-in pictures through Qt's PNG handler alone.
 */
#include "intensitymap/builtinpng.h"

#include <QImageReader>

QImage ReadBuiltInPng(const QString& Path)
{
    QImageReader reader(Path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
