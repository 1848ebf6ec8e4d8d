// The viewer as the program starts it, ending at the first turn of its event loop: the work of
// a start up to the window's first frame, for bench/startup-work to count.

#include "app/viewer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    return ViewerMain(argc, argv, [](QApplication& App) {
        return RunViewer(App, TMainFormOptions::Program(), [&App](TMainForm&) {
            QMetaObject::invokeMethod(&App, &QCoreApplication::quit, Qt::QueuedConnection);
        });
    });
}
