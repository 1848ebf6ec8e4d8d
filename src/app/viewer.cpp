/*
 * Runs the viewer: sets the folders, settles which process owns the settings folder, then shows
 * the window and wires every way of ending to a single close of it. The folders must come first
 * because the single-instance lock is named after the settings folder, and the check runs before
 * any window is made.
 */
#include "app/viewer.h"

#include "app/defaultfont.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "core/folder.h"

#include <QApplication>
#include <QSessionManager>

namespace {

// How long a second start waits for the running viewer to answer.
constexpr int ActivateTimeoutMs = 5000;

// A window hidden in the tray is not closed yet: it, too, saves and logs "Terminate".
void CloseOnce(TMainForm& Window)
{
    if (!Window.Closed())
        Window.close();
}

}  // namespace

void ShowInFront(QWidget& Window)
{
    // Only the minimised bit is cleared, so a window that was maximised comes back maximised.
    Window.setWindowState((Window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    Window.show();
    Window.raise();
    Window.activateWindow();
}

int RunViewer(QApplication& App, const TMainFormOptions& Options, const std::function<void(TMainForm&)>& Started)
{
    if (Options.Folder.isEmpty())
        InitFolder();
    else
        SetAppFolder(Options.Folder);
    TSingleInstance instance(SettingsFolder());
    if (!instance.Claim())
        return instance.ActivateRunning(ActivateTimeoutMs) ? 0 : 1;

    TMainForm form(Options);
    instance.OnActivate = [&form] { ShowInFront(form); };
    TQuitSignals quitSignals([&form](int) { CloseOnce(form); });
    QObject::connect(&App, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager&) { CloseOnce(form); });
    QObject::connect(&App, &QCoreApplication::aboutToQuit, &form, [&form] { CloseOnce(form); });
    form.show();
    if (Started)
        Started(form);
    return App.exec();
}

int ViewerMain(int& Argc, char** Argv, const std::function<int(QApplication&)>& Run)
{
    QApplication app(Argc, Argv);
    InstallDefaultFont();
    return Run(app);
}
