#pragma once

#include "core/folder.h"

#include <QString>
#include <QtGlobal>

// Appends "yyyy/mm/dd hh:nn:ss:Name-Msg" and CR LF to the log file. Safe from any thread:
// each line goes out whole in one append, and a log that cannot be written is ignored so
// that a failure handler never fails itself. Control characters in Name and Msg (line
// breaks, tabs, NUL, DEL, the C1 controls and the Unicode line and paragraph separators)
// are written escaped ("\r", "\n", "\t", "\x1B", "\u2028"), so that one call is always
// exactly one line, whatever text a server sent. A line longer than MaxLogLineLength
// characters (CR LF not counted) is cut to that length, ending in
// "… [cut from N characters]" with N the length of Name and Msg as given. A log that would
// grow past the size limit is first renamed "Tavrel.log.1" (replacing the older one) and
// begun anew.
void WriteLog(const QString& Name, const QString& Msg);

// The longest line the log holds, time stamp included, in UTF-16 units.
inline constexpr qsizetype MaxLogLineLength = 2000;

// The size a log may reach before it is set aside: 8 MiB unless changed (by tests).
inline constexpr qint64 DefaultLogSizeLimit = qint64{8} << 20;
void SetLogSizeLimit(qint64 Bytes);
