// The yardstick of the start-up benchmark: one empty QWidget at the viewer's first size,
// built with the same compiler, flags and Qt as the viewer.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 500);
    window.show();
    return app.exec();
}
