// The viewer's window on a feed named on the command line, for bench_window: the real
// TMainForm with its feed thread, started as the program starts it. Once the list holds
// REPORTS reports and the summary of the newest is first painted, it prints "shown NS", NS
// being the monotonic clock in nanoseconds (the same clock in every process), and then runs
// on until it is ended.
// Usage: feedwindow ENDPOINT CA_FILE FOLDER INTERVAL_SECONDS REPORTS

#include "app/mainformui.h"
#include "app/reportlist.h"
#include "app/viewer.h"

#include <QApplication>
#include <QEvent>
#include <QTableWidget>

#include <chrono>
#include <cstdio>

namespace {

// Watches the summary grid's paints for the first one with the newest report in it: the
// window takes the reports of a poll in one or more batches, and shows the newest of each.
class TShownProbe : public QObject {
public:
    TShownProbe(QTableWidget* Grid, const TReportList* List, int Reports)
        : FGrid(Grid)
        , FList(List)
        , FReports(Reports)
    {
        FGrid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && FList->count() >= FReports && !FGrid->item(0, 1)->text().isEmpty()) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("shown %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            FGrid->viewport()->removeEventFilter(this);
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    QTableWidget* FGrid;
    const TReportList* FList;
    int FReports;
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: feedwindow ENDPOINT CA_FILE FOLDER INTERVAL_SECONDS REPORTS\n");
        return 2;
    }
    return ViewerMain(argc, argv, [argv](QApplication& App) {
        TMainFormOptions options;
        options.Endpoint = QString::fromLocal8Bit(argv[1]);
        options.CaFile = QString::fromLocal8Bit(argv[2]);
        options.Folder = QString::fromLocal8Bit(argv[3]);
        options.AccessIntervalSec = QString::fromLocal8Bit(argv[4]).toInt();
        TMainForm form(options);
        TShownProbe probe(form.Ui().StringGrid1, form.Ui().ListView1, QString::fromLocal8Bit(argv[5]).toInt());
        form.show();
        return App.exec();
    });
}
