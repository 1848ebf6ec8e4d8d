/*
 * Drives a TTrayIcon bound to a bare widget through its menu actions, its click and its report
 * display, checking the window's state after each step. The fixture declares the window and the
 * pause record before the tray, so both exist by the time the tray's constructor and its pause
 * callback take them.
 */
#include "app/trayicon.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <vector>

namespace {

class TWindow : public QWidget {
public:
    // Counts close events, so quitting, which closes the window, can be told apart from a click,
    // which only hides it.
    int Closes = 0;

protected:
    void closeEvent(QCloseEvent* Event) override
    {
        ++Closes;
        Event->accept();
    }
};

QIcon Picture(QRgb Colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor::fromRgba(Colour));
    return QIcon(pixmap);
}

class TrayIconTest : public testing::Test {
protected:
    TWindow Window;
    std::vector<bool> Pauses;
    TTrayIcon Tray{Window, Picture(0xFF0000FF), [this](bool Paused) { Pauses.push_back(Paused); }};
};

TEST_F(TrayIconTest, MenuShowsPausesAndClosesTheWindow)
{
    EXPECT_EQ(Tray.ShowAction()->text(), QStringLiteral("表示"));
    EXPECT_EQ(Tray.PauseAction()->text(), QStringLiteral("通知を一時停止"));
    EXPECT_EQ(Tray.QuitAction()->text(), QStringLiteral("終了"));
    EXPECT_EQ(Tray.Icon().contextMenu()->actions().count(), 4);  // with a separator before "終了"

    Window.showMinimized();
    Tray.ShowAction()->trigger();
    EXPECT_TRUE(Window.isVisible());
    EXPECT_FALSE(Window.isMinimized());

    ASSERT_TRUE(Tray.PauseAction()->isCheckable());
    // The action is checkable, so each trigger flips its state and the callback records true, then
    // false.
    Tray.PauseAction()->trigger();
    Tray.PauseAction()->trigger();
    EXPECT_EQ(Pauses, std::vector<bool>({true, false}));

    Tray.QuitAction()->trigger();
    EXPECT_EQ(Window.Closes, 1);
    EXPECT_FALSE(Window.isVisible());
}

TEST_F(TrayIconTest, ClickHidesAShownWindowAndShowsAHiddenOrMinimisedOne)
{
    struct Case {
        const char* Name;
        void (QWidget::*Before)();
        bool VisibleAfter;
    };
    const Case cases[] = {
        {"shown", &QWidget::show, false},
        {"hidden", &QWidget::hide, true},
        {"minimised", &QWidget::showMinimized, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from a normal shown window, so the previous case's click does not
        // carry into the next.
        Window.showNormal();
        (Window.*c.Before)();
        Tray.Click();
        EXPECT_EQ(Window.isVisible() && !Window.isMinimized(), c.VisibleAfter);
        EXPECT_EQ(Window.Closes, 0);
    }
}

TEST_F(TrayIconTest, ShowsTheLatestReportsPictureAndSummary)
{
    EXPECT_EQ(Tray.Icon().toolTip(), QStringLiteral("Tavrel"));
    const QIcon picture = Picture(0xFFFF0000);
    Tray.ShowReport(picture, QStringLiteral("震度5強 熊本県熊本地方"));
    EXPECT_EQ(Tray.Icon().toolTip(), QStringLiteral("震度5強 熊本県熊本地方"));
    // Equal cache keys mean the tray shows the very picture that was passed in.
    EXPECT_EQ(Tray.Icon().icon().cacheKey(), picture.cacheKey());
}

}  // namespace
