#include "app/mainform.h"

#include "app/fillrect.h"
#include "app/mainformui.h"
#include "app/paintbox.h"
#include "app/switch.h"
#include "feed/jmaaccess.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

TMainFormOptions TMainFormOptions::Program()
{
    TMainFormOptions options;
    options.Endpoint = TFeedEndpoint{}.BaseUrl;
    return options;
}

TMainFormUi& TMainForm::Ui() const
{
    return *FUi;
}

void TMainForm::CreateControls()
{
    FUi->Setup(*this);
    FUi->Rectangle1->installEventFilter(this);
    FUi->StringGrid1->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(200);
    Timer2 = new QTimer(this);
    Timer2->setInterval(FOptions.DetailTimeoutMs);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);

    const TMainFormUi& ui = *FUi;
    connect(ui.SpeedButton5, &QToolButton::clicked, this, &TMainForm::Button3Click);
    connect(ui.SpinBox1, &QSpinBox::valueChanged, this, &TMainForm::SpinBox1Change);
    connect(ui.SpeedButton4, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(ui.SpeedButton3, &QToolButton::clicked, this, &QWidget::close);
    connect(ui.SpeedButton2, &QToolButton::clicked, this, &TMainForm::Button3Click);
    connect(ui.SpeedButton1, &QToolButton::clicked, this, &TMainForm::SpeedButton1Click);
    connect(ui.SearchBox, &QLineEdit::textChanged, this, &TMainForm::SearchBoxChange);
    connect(ui.ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
        ListView1ItemClick(Item);
        ListView1ItemClickEx(FUi->ListView1->row(Item));
    });
    connect(ui.PaintBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { FUi->PopupMenu1->popup(FUi->PaintBox1->mapToGlobal(Pos)); });
}

bool TMainForm::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == FUi->Rectangle1 && Event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        Rectangle1MouseDown();
        return true;
    }
    if (Watched == FUi->StringGrid1 && Event->type() == QEvent::Resize)
        StringGrid1Resized();
    return QWidget::eventFilter(Watched, Event);
}
