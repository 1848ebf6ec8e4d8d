#pragma once

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

class TFillRect;
class TPaintBox;
class TSwitch;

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
    // Report list column
    QLabel* Label7 = nullptr;
    QLabel* Label3 = nullptr;
    TSwitch* Switch1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* SearchBox = nullptr;
    QListWidget* ListView1 = nullptr;
    // Report pane
    QLabel* TitleLabel = nullptr;
    QTableWidget* StringGrid1 = nullptr;
    QLabel* CommentBox = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    QWidget* TabItem1 = nullptr;
    QWidget* TabItem2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    // Intensity page: map view, tree, copy menu
    TPaintBox* PaintBox1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* MenuItem4 = nullptr;
    QAction* MenuItem5 = nullptr;
    QAction* MenuItem2 = nullptr;

    // Creates every control as a child of Form and lays them out: the title bar, the report
    // list beside the report pane, the status bar.
    void Setup(QWidget& Form);

private:
    QWidget* CreateTitleBar(QWidget& Form);
    QWidget* CreateListColumn(QWidget& Form);
    QWidget* CreateReportPane(QWidget& Form);
    QWidget* CreateIntensityPage(QWidget& Form);
    void CreateStatusBar(QWidget& Form);
};
