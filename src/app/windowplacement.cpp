/*
 * Keeps a restored window reachable: subtracting each screen's area from the grip's region leaves
 * nothing exactly when the screens together cover the grip, and only then does the window stay
 * put.
 */
#include "app/windowplacement.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>

#include <algorithm>

QRect PlaceOnScreens(const QRect& Window, const QList<QRect>& ScreenAreas, const QRect& PrimaryArea)
{
    const QRect grip(Window.topLeft(), QSize(std::min(GripWidth, Window.width()), std::min(GripHeight, Window.height())));
    QRegion hidden(grip);
    for (const QRect& area : ScreenAreas)
        hidden -= area;
    if (hidden.isEmpty())
        return Window;
    // An 800-wide area and a 1000-wide window give (800 - 1000) / 2 = -100, held to 0: the area's
    // left edge.
    const int left = PrimaryArea.left() + std::max(0, (PrimaryArea.width() - Window.width()) / 2);
    const int top = PrimaryArea.top() + std::max(0, (PrimaryArea.height() - Window.height()) / 2);
    return QRect(QPoint(left, top), Window.size());
}

QRect PlaceOnScreens(const QRect& Window)
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return Window;
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return PlaceOnScreens(Window, areas, primary->availableGeometry());
}
