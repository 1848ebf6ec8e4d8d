#pragma once

#include <QImage>
#include <QString>

// A PNG picture built into the program (a ":/" path), read by Qt's own PNG decoder; a null
// image when it cannot be read. Read without a format, a picture is first offered to every
// image format plugin, which loads them all, and the libraries they need, into the process.
QImage ReadBuiltInPng(const QString& Path);
