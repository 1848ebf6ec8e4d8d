#pragma once

#include <QString>

#include <string>

// The text with each UTF-16 unit that is not ASCII replaced by a control character, which no
// value reader accepts: what the readers must make of the UTF-8 bytes of Text, counting
// characters as a QString does. Shared by the value reader tests and their fuzzer.
inline std::string AsciiStandIn(const QString& Text)
{
    std::string out;
    for (const QChar c : Text)
        out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01';
    return out;
}
