/*
 * Runs the viewer application and returns its exit code.
 */
#include "app/viewer.h"

int main(int argc, char* argv[])
{
    return ViewerMain(argc, argv, [](QApplication& App) { return RunViewer(App, TMainFormOptions::Program()); });
}
