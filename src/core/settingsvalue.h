#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The log name of a settings file, or a value in it, that cannot be read.
inline const QString LoadSettingsLogName = QStringLiteral("TMainForm.LoadSettings");

// A 32-bit number as the settings file writes it: optional blanks and sign, then decimal
// digits in the signed 32-bit range or up to eight hexadecimal digits after "$", "0x" or "x".
// The 32-bit pattern is the value: "$FFFFFFFF" is -1, and so is "-$1".
std::optional<std::int32_t> ParseSettingsInteger(QStringView Text);
