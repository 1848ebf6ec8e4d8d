#pragma once

#include <QList>
#include <QRect>

// The part of a window that must be on a screen for the user to reach it: the left end of
// the title bar, where the frameless window is dragged.
inline constexpr int GripWidth = 100;
inline constexpr int GripHeight = 28;

// Where a window restored at Window goes: unchanged when the screens' areas together show
// its grip whole; otherwise moved onto the primary screen's area (centred, or to its top-left
// corner when the window is larger). The size never changes.
QRect PlaceOnScreens(const QRect& Window, const QList<QRect>& ScreenAreas, const QRect& PrimaryArea);

// PlaceOnScreens on the screens of the running application (their available areas).
QRect PlaceOnScreens(const QRect& Window);
