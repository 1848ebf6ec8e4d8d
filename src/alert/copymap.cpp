/*
 * Composes a report's map on demand and puts it on the clipboard. A missing map or an exception
 * from MakeMap becomes one log line.
 */
#include "alert/copymap.h"

#include "core/log.h"

#include <QClipboard>
#include <QGuiApplication>

#include <exception>

void CopyAlertMap(const std::function<QImage()>& MakeMap, const QString& Json, const QString& LogName)
{
    try {
        const QImage map = MakeMap();
        if (map.isNull()) {
            WriteLog(LogName, QStringLiteral("no map of %1 to copy").arg(Json));
            return;
        }
        // A null clipboard is passed over without a log line.
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setImage(map);
    } catch (const std::exception& e) {
        WriteLog(LogName, QString::fromUtf8(e.what()));
    }
}
