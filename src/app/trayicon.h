#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The window's icon in the desktop's tray: the picture and summary of the latest report; a
// click shows the window, or hides it when it is on the screen; its menu shows the window
// ("表示"), pauses the alerts ("通知を一時停止") and closes the window as its exit button
// does ("終了").
class TTrayIcon {
public:
    // Icon: shown until the first report; Paused: told each time the pause is switched.
    TTrayIcon(QWidget& Window, const QIcon& Icon, std::function<void(bool Paused)> Paused);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // Whether the desktop offers a tray; without one the icon is never shown.
    static bool Available();
    void Show();

    // The latest report: its picture and its summary as the tool tip.
    void ShowReport(const QIcon& Picture, const QString& Summary);

    // A click on the icon.
    void Click();

    // For tests: the icon and its menu's actions.
    const QSystemTrayIcon& Icon() const { return *FIcon; }
    QAction* ShowAction() const { return FShow; }
    QAction* PauseAction() const { return FPause; }
    QAction* QuitAction() const { return FQuit; }

private:
    QWidget& FWindow;
    std::unique_ptr<QMenu> FMenu;
    std::unique_ptr<QSystemTrayIcon> FIcon;
    QAction* FShow = nullptr;
    QAction* FPause = nullptr;
    QAction* FQuit = nullptr;
};
