// The yardsticks of the start-up benchmark: one empty QWidget at the viewer's first size, and
// (built as textwindow) the same window holding one label of Japanese text, the least a window
// with any text pays: fontconfig's font list, a CJK font opened and shaped, and the
// accessibility bridge woken by the label. Built with the same compiler, flags and Qt as the
// viewer. With --first-turn it ends at the first turn of its event loop, as bench/firstturn
// does for the viewer.

#include <QApplication>
#include <QWidget>
#ifdef TAVREL_WITH_TEXT
#include <QLabel>
#include <QVBoxLayout>
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
#ifdef TAVREL_WITH_TEXT
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("最終取得 12:34:56")));
#endif
    window.resize(600, 500);
    window.show();
    if (argc > 1 && QByteArray(argv[1]) == "--first-turn")
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
