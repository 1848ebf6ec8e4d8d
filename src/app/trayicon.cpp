/*
 * Builds the tray icon and its three-entry menu, and routes a plain click and the menu's entries
 * to the window given at construction. The icon and menu are owned here, but every connection has
 * the window as its context, so Qt drops them when the window is destroyed. ShowReport swaps the
 * picture and tool tip, and Click toggles between hiding the window and ShowInFront.
 */
#include "app/trayicon.h"

#include "app/viewer.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

const QString AppName = QStringLiteral("Tavrel");

// Whether a click hides the window. Not whether it is active: the click on the tray has just
// taken the focus from it.
bool OnScreen(const QWidget& Window)
{
    return Window.isVisible() && !Window.isMinimized();
}

}  // namespace

TTrayIcon::TTrayIcon(QWidget& Window, const QIcon& Icon, std::function<void(bool Paused)> Paused)
    : FWindow(Window)
    , FMenu(std::make_unique<QMenu>())
    , FIcon(std::make_unique<QSystemTrayIcon>(Icon))
{
    FIcon->setToolTip(AppName);
    FShow = FMenu->addAction(QStringLiteral("表示"));
    FPause = FMenu->addAction(QStringLiteral("通知を一時停止"));
    FPause->setCheckable(true);
    FMenu->addSeparator();
    FQuit = FMenu->addAction(QStringLiteral("終了"));
    FIcon->setContextMenu(FMenu.get());
    QObject::connect(FShow, &QAction::triggered, &Window, [this] { ShowInFront(FWindow); });
    QObject::connect(FPause, &QAction::toggled, &Window, std::move(Paused));
    QObject::connect(FQuit, &QAction::triggered, &Window, [this] { FWindow.close(); });
    QObject::connect(FIcon.get(), &QSystemTrayIcon::activated, &Window, [this](QSystemTrayIcon::ActivationReason Reason) {
        // Only Trigger, a plain click, toggles the window; any other reason, such as a double
        // click, does nothing here.
        if (Reason == QSystemTrayIcon::Trigger)
            Click();
    });
}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::Available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::Show()
{
    FIcon->show();
}

void TTrayIcon::ShowReport(const QIcon& Picture, const QString& Summary)
{
    // A null picture keeps the icon shown before, so a report without one still updates the tool
    // tip.
    if (!Picture.isNull())
        FIcon->setIcon(Picture);
    FIcon->setToolTip(Summary);
}

void TTrayIcon::Click()
{
    if (OnScreen(FWindow))
        FWindow.hide();
    else
        ShowInFront(FWindow);
}
