#pragma once

#include "app/mainform.h"

#include <functional>

class QApplication;

// The viewer's run from the program entry: the folders, one viewer per settings folder, the
// window, and the ways a run ends. The signals SIGTERM, SIGINT and SIGHUP and the end of the
// desktop session close the window as its exit button does, so the settings are saved and
// "Terminate" is logged before the feed thread stops. A second start shows the running
// window and returns 0 at once. Started, when given, is called with the shown window.
int RunViewer(QApplication& App, const TMainFormOptions& Options,
              const std::function<void(TMainForm&)>& Started = {});

// A window program's entry around Run: libcurl's global state made first and ended last (the
// feed thread needs it, and it is not thread-safe to make), the application with the default
// font in between. Returns what Run returns.
int ViewerMain(int& Argc, char** Argv, const std::function<int(QApplication&)>& Run);

// Brings a window that is hidden, minimised or behind others to the front.
void ShowInFront(QWidget& Window);
