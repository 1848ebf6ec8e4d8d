#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QByteArrayView>

// Arrays and objects in a document read from outside may nest this deep and no deeper.
// Serialising, copying and comparing JSON values recurse once per level, so a document
// nested tens of thousands of levels deep would overflow the stack; real reports nest
// fewer than ten.
inline constexpr int MaxJsonDepth = 256;

// Parses Text as one JSON value. Text that is not one well-formed value gives a discarded
// value; a value nested deeper than MaxJsonDepth throws std::runtime_error while parsing,
// before anything is built from it, so that each reader logs it under its own name.
nlohmann::json ParseJsonDocument(QByteArrayView Text);

// Text without the UTF-8 byte order mark that some answers start with.
inline QByteArrayView WithoutBom(QByteArrayView Text)
{
    const QByteArrayView bom("\xEF\xBB\xBF");
    return Text.startsWith(bom) ? Text.sliced(bom.size()) : Text;
}
