#pragma once

#include <QByteArray>

// Data compressed with zlib as a server would send it: WindowBits 31 writes a gzip stream,
// 15 a zlib ("deflate") stream, -15 a raw deflate stream.
QByteArray Compress(const QByteArray& Data, int WindowBits);
