#pragma once

#include <QColor>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

class TFillRect;
class TMapView;
class TReportList;
class TSwitch;

// The access indicator while the feed thread reaches the agency, and between accesses.
inline const QColor LedOn(0x00, 0x80, 0x00);
inline const QColor LedOff(0xC0, 0xC0, 0xC0);

// The controls of the main window, laid out by Setup; the window wires them.
struct TMainFormUi {
    // Title bar
    TFillRect* Rectangle1 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLabel* Label1 = nullptr;
    QSpinBox* SpinBox1 = nullptr;
    QLabel* Label2 = nullptr;
    TFillRect* AccessLED = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    // Status bar
    QStatusBar* StatusBar1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* FeedStatus = nullptr;  // how fresh the feed is; its tool tip says why a poll failed
    // Report list column
    QLabel* Label7 = nullptr;
    QLabel* Label3 = nullptr;
    TSwitch* Switch1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* SearchBox = nullptr;
    TReportList* ListView1 = nullptr;
    // Report pane
    QLabel* TitleLabel = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* CommentBox = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // Intensity page: map view (with its copy menu) and tree
    TMapView* PaintBox1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;

    // Creates every control as a child of Form and lays them out: the title bar, the report
    // list beside the report pane, the status bar.
    void Setup(QWidget& Form);
    // Shows the search box, with its clear button, or hides it.
    void ShowSearchBox(bool Shown);
    // Shows the seconds between polls that the feed uses. The box offers 30 s up to the
    // longest interval; a window started at another interval (the demo polls every 2 s) has
    // the range reach out to it, so that the box never shows a value the feed does not use
    // and the user can still choose any other.
    void ShowAccessInterval(int Seconds);

private:
    QWidget* CreateTitleBar(QWidget& Form);
    QWidget* CreateListColumn(QWidget& Form);
    QWidget* CreateReportPane(QWidget& Form);
    QWidget* CreateIntensityPage();
    void CreateStatusBar(QWidget& Form);
};
