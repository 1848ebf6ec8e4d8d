/*
 * Builds every control of the frameless main window and lays them out, leaving signals to the
 * window. Setup creates the root column: a title bar, a pane holding a horizontal splitter of the
 * report list column and the report pane, then the status bar. The report pane stacks a title, a
 * four-by-two grid, a comment label and two pages: the intensity page with the map over a tree,
 * and the text page. Build order matters: CreateStatusBar appends to the form layout that Setup
 * made, and CreateIntensityPage parents its page to TabControl1, which must already exist.
 */
#include "app/mainformui.h"

#include "app/fillrect.h"
#include "app/mapview.h"
#include "app/plainsplitter.h"
#include "app/reportlist.h"
#include "app/switch.h"
#include "feed/agencysite.h"
#include "intensitymap/builtinpng.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Background of the main area and of the intensity page.
const QColor PaneColor(0xE8, 0xE8, 0xE8);
// The shortest poll interval the window offers.
constexpr int MinWindowAccessInterval = 30;
const QColor DefaultTitleColor(0x87, 0xCE, 0xFA);

QToolButton* MakeToolButton(QWidget* Parent, const QString& Picture)
{
    auto* button = new QToolButton(Parent);
    button->setFixedSize(24, 24);
    button->setAutoRaise(true);
    // An empty name gives a button without an icon; otherwise the name picks a built-in PNG under
    // the toolbar resource prefix, shown at 18 x 18 inside the 24 x 24 button.
    if (!Picture.isEmpty()) {
        button->setIcon(QIcon(QPixmap::fromImage(ReadBuiltInPng(QStringLiteral(":/toolbar/%1.png").arg(Picture)))));
        button->setIconSize(QSize(18, 18));
    }
    return button;
}

QLabel* MakeFittedLabel(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setWordWrap(false);
    // Fixed horizontally, so the label keeps its text width and the spin box or switch beside it
    // takes the leftover room.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}

// A box of fixed Width holding one row without spacing, 4 from its top and bottom and Right
// from its right end.
QHBoxLayout* MakeFixedRow(QWidget* Parent, int Width, int Right)
{
    // The caller gets the layout and reaches the box through parentWidget(); it must add that box
    // to its own layout.
    auto* box = new QWidget(Parent);
    box->setFixedWidth(Width);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 4, Right, 4);
    row->setSpacing(0);
    return row;
}

// A 24 x 24 button with margins 4 left and right, 2 top and bottom.
void AddButton(QHBoxLayout* Layout, QToolButton* Button)
{
    Layout->addSpacing(4);
    Layout->addWidget(Button, 0, Qt::AlignVCenter);
    Layout->addSpacing(4);
}

// A column of the main area between the splitters: its parts stacked without margins or
// spacing, never narrower than 20.
QVBoxLayout* MakeColumn(QWidget* Column)
{
    Column->setMinimumWidth(20);
    auto* layout = new QVBoxLayout(Column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

void TMainFormUi::Setup(QWidget& Form)
{
    // Frameless, so the window has no system caption and the title bar built below stands in its
    // place.
    Form.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Form.setWindowTitle(QStringLiteral("Tavrel test"));
    Form.setMinimumSize(600, 450);
    Form.resize(600, 500);

    auto* root = new QVBoxLayout(&Form);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(CreateTitleBar(Form));

    // layout2 is a filled pane, not a layout: it gives the main area its colour, and its row keeps
    // 4 pixels at the sides and bottom but none at the top, under the title bar.
    auto* layout2 = new TFillRect(PaneColor, &Form);
    auto* middle = new QHBoxLayout(layout2);
    middle->setContentsMargins(4, 0, 4, 4);
    auto* splitter1 = new TPlainSplitter(Qt::Horizontal, false, layout2);
    splitter1->setHandleWidth(8);
    splitter1->setChildrenCollapsible(false);
    splitter1->addWidget(CreateListColumn(Form));
    splitter1->addWidget(CreateReportPane(Form));
    // The list column keeps its width when the window grows, and the report pane takes all added
    // width; both start at 292.
    splitter1->setStretchFactor(0, 0);
    splitter1->setStretchFactor(1, 1);
    splitter1->setSizes({292, 292});
    middle->addWidget(splitter1);
    // Stretch 1 gives the main area all extra height, so the title and status bars keep theirs.
    root->addWidget(layout2, 1);
    // Must come after root is set on Form, since CreateStatusBar appends to Form.layout().
    CreateStatusBar(Form);
}

void TMainFormUi::ShowAccessInterval(int Seconds)
{
    // With MaxAccessInterval written as M and at least 60: Seconds 2 gives the range 2 to M, and
    // Seconds 60 gives 30 to M; Seconds above M raise the top to Seconds.
    SpinBox1->setRange(std::min(MinWindowAccessInterval, Seconds), std::max(MaxAccessInterval, Seconds));
    SpinBox1->setValue(Seconds);
}

void TMainFormUi::ShowSearchBox(bool Shown)
{
    // The clear button's picture is looked up in the icon theme, which costs more than making
    // all the other controls; the box is hidden at start, so it gets its button when first shown.
    if (Shown)
        SearchBox->setClearButtonEnabled(true);
    SearchBox->setVisible(Shown);
}

void TMainFormUi::CreateStatusBar(QWidget& Form)
{
    StatusBar1 = new QStatusBar(&Form);
    StatusBar1->setFixedHeight(22);
    StatusBar1->setSizeGripEnabled(true);
    Edit1 = new QLineEdit(StatusBar1);
    Edit1->setFrame(false);
    Edit1->setReadOnly(true);
    // The address box reads as plain text on the bar, with no frame, a transparent background and
    // no editing; its stretch 1 lets it take the bar's free width.
    Edit1->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    Edit1->setMinimumWidth(100);
    StatusBar1->addWidget(Edit1, 1);
    // permanent, so that a passing message hides the address but not the feed's state
    FeedStatus = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(FeedStatus);
    StatusBar1->setContentsMargins(4, 0, 0, 0);
    Form.layout()->addWidget(StatusBar1);
}

QWidget* TMainFormUi::CreateTitleBar(QWidget& Form)
{
    Rectangle1 = new TFillRect(DefaultTitleColor, &Form);
    Rectangle1->setFixedHeight(28);
    auto* bar = new QHBoxLayout(Rectangle1);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    SpeedButton5 = MakeToolButton(Rectangle1, QString());
    SpeedButton5->setToolTip(QStringLiteral("今すぐアクセス"));
    AddButton(bar, SpeedButton5);

    // A 220-wide box with no right margin holding the interval label, spin box, unit label and
    // LED; only the spin box stretches.
    auto* row = MakeFixedRow(Rectangle1, 220, 0);
    QWidget* layout5 = row->parentWidget();
    Label1 = MakeFittedLabel(QStringLiteral("アクセス間隔"), layout5);
    row->addWidget(Label1);
    row->addSpacing(4);
    SpinBox1 = new QSpinBox(layout5);
    SpinBox1->setSingleStep(10);
    // SpinBox1 must exist before this call, which sets its range and value.
    ShowAccessInterval(DefaultAccessInterval);
    SpinBox1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(SpinBox1, 1);
    row->addSpacing(4);
    Label2 = MakeFittedLabel(QStringLiteral("秒ごと"), layout5);
    row->addWidget(Label2);
    row->addSpacing(4);
    AccessLED = new TFillRect(LedOff, layout5);
    // A 6 x 12 indicator that starts in LedOff.
    AccessLED->setFixedSize(6, 12);
    row->addWidget(AccessLED, 0, Qt::AlignVCenter);
    bar->addWidget(layout5);
    // The stretch pushes the minimize and exit buttons to the right end.
    bar->addStretch(1);

    SpeedButton4 = MakeToolButton(Rectangle1, QStringLiteral("Minimize_18"));
    SpeedButton4->setToolTip(QStringLiteral("最小化"));
    AddButton(bar, SpeedButton4);
    SpeedButton3 = MakeToolButton(Rectangle1, QStringLiteral("Exit_18"));
    SpeedButton3->setToolTip(QStringLiteral("終了"));
    AddButton(bar, SpeedButton3);
    return Rectangle1;
}

QWidget* TMainFormUi::CreateListColumn(QWidget& Form)
{
    auto* layout4 = new QWidget(&Form);
    auto* column = MakeColumn(layout4);

    auto* caption = new QWidget(layout4);
    caption->setFixedHeight(28);
    auto* row = new QHBoxLayout(caption);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Label7 = new QLabel(QStringLiteral("0"), caption);
    Label7->setWordWrap(false);
    // Minimum width 0 with stretch 1 lets the count label shrink first when the column narrows.
    Label7->setMinimumWidth(0);
    Label7->setContentsMargins(4, 0, 8, 2);
    row->addWidget(Label7, 1);

    // 110 wide, with a right margin of 4 before the refresh and search buttons.
    auto* switchRow = MakeFixedRow(caption, 110, 4);
    QWidget* layout6 = switchRow->parentWidget();
    Label3 = MakeFittedLabel(QStringLiteral("自動詳細表示"), layout6);
    switchRow->addWidget(Label3);
    switchRow->addSpacing(2);
    Switch1 = new TSwitch(0.6, layout6);
    Switch1->setChecked(true);
    switchRow->addWidget(Switch1, 1);
    row->addWidget(layout6);

    SpeedButton2 = MakeToolButton(caption, QStringLiteral("Refresh_18"));
    SpeedButton2->setToolTip(QStringLiteral("今すぐアクセス"));
    AddButton(row, SpeedButton2);
    SpeedButton1 = MakeToolButton(caption, QStringLiteral("Search_18"));
    SpeedButton1->setCheckable(true);
    SpeedButton1->setToolTip(QStringLiteral("検索"));
    AddButton(row, SpeedButton1);
    column->addWidget(caption);

    SearchBox = new QLineEdit(layout4);
    SearchBox->setPlaceholderText(QStringLiteral("検索"));
    // Hidden at start; ShowSearchBox shows it and adds its clear button.
    SearchBox->hide();
    column->addWidget(SearchBox);

    ListView1 = new TReportList(layout4);
    column->addWidget(ListView1, 1);
    return layout4;
}

QWidget* TMainFormUi::CreateReportPane(QWidget& Form)
{
    auto* layout3 = new QWidget(&Form);
    auto* pane = MakeColumn(layout3);

    // Feed texts are shown as they are, never taken for markup.
    TitleLabel = new QLabel(layout3);
    TitleLabel->setTextFormat(Qt::PlainText);
    TitleLabel->setFixedHeight(28);
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    pane->addWidget(TitleLabel);

    // The headers are hidden before the grid has cells, so that no size is measured for them.
    StringGrid1 = new QTableWidget(layout3);
    // 80 pixels fit four rows of 18 (72) with room to spare; the columns start at 125 and 145, and
    // StringGrid1Resized refits column 1.
    StringGrid1->setFixedHeight(80);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setRowCount(4);
    StringGrid1->setColumnCount(2);
    StringGrid1->verticalHeader()->setMinimumSectionSize(18);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setShowGrid(false);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    StringGrid1->setWordWrap(false);
    StringGrid1->setColumnWidth(0, 125);
    StringGrid1->setColumnWidth(1, 145);
    // Every cell gets an item now, so later code can call item(row, column) and set its text
    // without creating one.
    for (int row = 0; row < 4; ++row) {
        StringGrid1->setItem(row, 0, new QTableWidgetItem);
        StringGrid1->setItem(row, 1, new QTableWidgetItem);
    }
    pane->addWidget(StringGrid1);

    CommentBox = new QLabel(layout3);
    CommentBox->setTextFormat(Qt::PlainText);
    CommentBox->setWordWrap(true);
    CommentBox->setContentsMargins(0, 4, 0, 4);
    // Plain text like the title, wrapped and selectable so it can be copied.
    CommentBox->setStyleSheet(QStringLiteral("color: #0000FF;"));
    CommentBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pane->addWidget(CommentBox);

    TabControl1 = new QStackedWidget(layout3);
    // Made before the text page because CreateIntensityPage parents it to the TabControl1 created
    // just above.
    TabItem2 = CreateIntensityPage();
    TabItem1 = new QWidget(TabControl1);
    auto* textPage = new QVBoxLayout(TabItem1);
    textPage->setContentsMargins(0, 0, 0, 0);
    Memo1 = new QPlainTextEdit(TabItem1);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textPage->addWidget(Memo1);
    // Page order: the intensity page at index 0, the text page at index 1; the intensity page
    // shows until ShowItem chooses by report.
    TabControl1->addWidget(TabItem2);
    TabControl1->addWidget(TabItem1);
    TabControl1->setCurrentWidget(TabItem2);
    pane->addWidget(TabControl1, 1);
    return layout3;
}

QWidget* TMainFormUi::CreateIntensityPage()
{
    auto* page = new TFillRect(PaneColor, TabControl1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* splitter2 = new TPlainSplitter(Qt::Vertical, true, page);
    splitter2->setHandleWidth(8);
    splitter2->setChildrenCollapsible(false);

    PaintBox1 = new TMapView(splitter2);
    TreeView1 = new QTreeWidget(splitter2);
    TreeView1->setHeaderHidden(true);
    TreeView1->setMinimumHeight(100);
    TreeView1->setIconSize(QSize(16, 16));
    splitter2->addWidget(PaintBox1);
    splitter2->addWidget(TreeView1);
    // The map keeps its height as the page grows and the tree takes the rest; they start at 130
    // and 200, and each is at least 100 high.
    splitter2->setStretchFactor(0, 0);
    splitter2->setStretchFactor(1, 1);
    splitter2->setSizes({130, 200});
    column->addWidget(splitter2);

    return page;
}

