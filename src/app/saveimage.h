#pragma once

#include "feed/jmarec.h"

#include <QImage>
#include <QString>

// The name offered when the map is saved: the report's time and its epicentre, as
// "yyyyMMdd-HHmmss_<epicentre>.png" (the origin time, or the report's time when it has none;
// no epicentre part for a report without one). Characters that cannot or should not stand
// in a file name become "_".
QString SaveImageFileName(const TJmaRec& Rec);

// SaveImageFileName in the user's pictures folder (the home folder when there is none).
QString SaveImageDefaultPath(const TJmaRec& Rec);

// Writes Image to FileName as PNG and gives the status bar's text. A failure also writes one
// log line under LogName with the file name and the reason.
struct TSaveImageResult {
    bool Saved = false;
    QString StatusText;
};
TSaveImageResult SaveImageFile(const QImage& Image, const QString& FileName, const QString& LogName);
