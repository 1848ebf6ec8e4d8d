// The viewer run as the program runs it, on a given folder and a feed address that refuses
// connections, for tests of how a run starts and ends. Prints "started" once the window is
// shown; with --minimized it minimises the window and prints "restored" when something
// brings it back; with --hidden it hides the window as the tray icon does.
//
// viewerhost FOLDER [--minimized | --hidden]

#include "app/viewer.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

void Say(const char* Line)
{
    std::printf("%s\n", Line);
    std::fflush(stdout);
}

void WatchForRestore(TMainForm& Form)
{
    Form.showMinimized();
    auto* timer = new QTimer(&Form);
    QObject::connect(timer, &QTimer::timeout, &Form, [&Form, timer] {
        if (Form.isMinimized())
            return;
        Say("restored");
        timer->stop();
    });
    timer->start(20);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    return ViewerMain(argc, argv, [argv, mode](QApplication& App) {
        TMainFormOptions options;
        options.Endpoint = QStringLiteral("https://127.0.0.1:1");
        options.Folder = QString::fromLocal8Bit(argv[1]);
        return RunViewer(App, options, [mode](TMainForm& Form) {
            if (mode == "--minimized")
                WatchForRestore(Form);
            else if (mode == "--hidden")
                Form.hide();
            Say("started");
        });
    });
}
