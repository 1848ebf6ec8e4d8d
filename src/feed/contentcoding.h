#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// A whole gzip member, the common answer, is inflated into a buffer that holds this many zero
// bytes after the document (beyond size(), within capacity()), so that a reader which looks
// past the end can read it in place. Any other body may have less room: such a reader checks
// what follows the data and copies the document when it is short.
inline constexpr std::size_t BodyPadding = 64;

// Turns a response body as it travelled (Content-Encoding gzip, deflate or none) into the
// document. The client inflates by itself rather than letting libcurl do it, so that an
// answer whose bytes on the wire equal the previous answer's can be recognised before any
// inflating. A deflate body may be a zlib stream or, as some servers send, a raw one.
// Encoding may list several codings ("gzip, gzip"), undone last first, at most five.
// False, with Message, for an unknown coding, corrupt data or a document larger than
// MaxSize; a stream that ends early gives what it holds, as libcurl does.
bool DecodeBody(const QByteArray& Encoding, const QByteArray& Encoded, std::size_t MaxSize, QByteArray& Body,
                QString& Message);
