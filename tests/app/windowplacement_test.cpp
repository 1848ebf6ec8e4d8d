/*
 * Checks PlaceOnScreens, which keeps a window whose grip lies wholly within the union of the
 * screens and otherwise centres it, at the same size, on the primary screen. On the 1920 x 1080
 * screen an 800 x 600 window centres at (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240. A
 * window larger than the screen lands on the screen's top left corner instead.
 */
#include "app/windowplacement.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

TEST(PlaceOnScreens, WindowWhoseGripNoScreenShowsMovesOntoThePrimaryScreen)
{
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    struct Case {
        const char* name;
        QRect window;
        QList<QRect> screens;
        QRect expected;
    };
    // By the case names the grip spans 100 pixels from the window's left edge: at x 1800 it ends
    // on the screen, but at 1821 it reaches 1921, one pixel past the edge.
    const Case cases[] = {
        {"inside one screen", QRect(200, 200, 800, 600), {left}, QRect(200, 200, 800, 600)},
        {"grip shown, rest off the right edge", QRect(1800, 100, 800, 600), {left}, QRect(1800, 100, 800, 600)},
        {"grip spans two screens", QRect(1880, 40, 800, 600), {left, right}, QRect(1880, 40, 800, 600)},
        {"on a monitor that is gone", QRect(2100, 100, 800, 600), {left}, QRect(560, 240, 800, 600)},
        {"grip one pixel past the right edge", QRect(1821, 100, 800, 600), {left}, QRect(560, 240, 800, 600)},
        {"title bar above the top edge", QRect(300, -10, 800, 600), {left}, QRect(560, 240, 800, 600)},
        {"grip under the lower screen's gap", QRect(2000, 1030, 800, 600), {left, right}, QRect(560, 240, 800, 600)},
        {"far off in negative space", QRect(-5000, -5000, 800, 600), {left, right}, QRect(560, 240, 800, 600)},
        {"larger than the primary screen", QRect(4000, 0, 2500, 1200), {left}, QRect(0, 0, 2500, 1200)},
        {"no screens at all", QRect(200, 200, 800, 600), {}, QRect(560, 240, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnScreens(c.window, c.screens, left), c.expected);
    }
}

TEST(PlaceOnScreens, PrimaryScreenThatDoesNotStartAtTheOrigin)
{
    const QRect primary(1920, 30, 1280, 994);
    // Centring is measured from the primary screen's own origin: 1920 + (1280 - 400) / 2 = 2360
    // and 30 + (994 - 300) / 2 = 377.
    EXPECT_EQ(PlaceOnScreens(QRect(-3000, 0, 400, 300), {primary}, primary), QRect(2360, 377, 400, 300));
}

TEST(PlaceOnScreens, TheApplicationsScreens)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect shown(area.topLeft() + QPoint(10, 10), QSize(300, 200));
    EXPECT_EQ(PlaceOnScreens(shown), shown);
    const QRect lost = PlaceOnScreens(shown.translated(area.width() * 4, 0));
    EXPECT_TRUE(area.contains(lost.topLeft()));
    EXPECT_EQ(lost.size(), shown.size());
}

}  // namespace
