#pragma once

#include <QImage>
#include <QString>

#include <functional>

// The end of a notification's "地図をコピー": the map MakeMap composes for the report Json goes
// on the clipboard. A report without a map, or a map that cannot be composed, is one LogName
// line, and the caller goes on.
void CopyAlertMap(const std::function<QImage()>& MakeMap, const QString& Json, const QString& LogName);
