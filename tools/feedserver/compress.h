#pragma once

#include <QByteArray>

// Data compressed with zlib as a server would send it: WindowBits 31 writes a gzip stream,
// 15 a zlib ("deflate") stream, -15 a raw deflate stream. Level 1 is the fastest, 9 the
// smallest. Throws std::invalid_argument on window bits or a level zlib does not take, and
// std::runtime_error when it cannot finish the stream.
QByteArray Compress(const QByteArray& Data, int WindowBits, int Level = 1);

// Data as the agency sends its list: gzip at level 9.
QByteArray AgencyGzip(const QByteArray& Data);
