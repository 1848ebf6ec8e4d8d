#include "app/viewer.h"

#include "app/defaultfont.h"
#include "app/quitsignals.h"
#include "app/singleinstance.h"
#include "core/folder.h"

#include <QApplication>
#include <QSessionManager>

#include <curl/curl.h>

#include <cstdio>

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
    // before the application: its folders, and so the log, are not known yet
    if (const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        std::fprintf(stderr, "%s: cannot set up libcurl: %s\n", Argc > 0 ? Argv[0] : "tavrel",
                     curl_easy_strerror(code));
        return 1;
    }
    int status = 0;
    {
        QApplication app(Argc, Argv);
        InstallDefaultFont();
        status = Run(app);
    }
    curl_global_cleanup();
    return status;
}
