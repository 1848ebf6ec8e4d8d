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

// A window program's entry around Run: the application with the default font. Returns what
// Run returns. libcurl is not set up here: the feed thread's client loads it once the window
// is up.
int ViewerMain(int& Argc, char** Argv, const std::function<int(QApplication&)>& Run);

// Brings a window that is hidden, minimised or behind others to the front.
void ShowInFront(QWidget& Window);
