#include "app/mainform.h"

#include "app/autostart.h"
#include "app/mainformui.h"
#include "app/mapview.h"
#include "app/saveimage.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QStatusBar>

namespace {

// The status bar's message hides the address field only this long.
constexpr int StatusMessageMs = 10000;

}  // namespace

QString AskImagePath(QWidget* Parent, const QString& Suggested)
{
    return QFileDialog::getSaveFileName(Parent, QStringLiteral("画像を保存"), Suggested,
                                        QStringLiteral("PNG 画像 (*.png)"));
}

void TMainForm::WireMapMenu()
{
    const TMapView::TCopyMenu& menu = FUi->PaintBox1->CopyMenu();
    connect(menu.MenuItem2, &QAction::triggered, this, &TMainForm::MenuItem2Click);
    // the entry can be removed or written outside the viewer: read it each time the menu opens
    connect(menu.PopupMenu1, &QMenu::aboutToShow, this,
            [item = menu.MenuItem7] { item->setChecked(AutostartEnabled()); });
    connect(menu.MenuItem7, &QAction::triggered, this, &TMainForm::StartAtLoginClick);
}

// Saves what "最適な画像をコピー" copies. Before any map there is nothing to save, as there
// is nothing to copy.
void TMainForm::MenuItem2Click()
{
    const QImage image = FUi->PaintBox1->BestImage();
    if (image.isNull())
        return;
    const QString suggested = FShownRec ? SaveImageDefaultPath(*FShownRec) : SaveImageDefaultPath(TJmaRec{});
    const QString path = FOptions.PickImagePath(this, suggested);
    if (path.isEmpty())
        return;
    const TSaveImageResult result = SaveImageFile(image, path, QStringLiteral("TMainForm.MenuItem2Click"));
    FUi->StatusBar1->showMessage(result.StatusText, StatusMessageMs);
}

void TMainForm::StartAtLoginClick(bool On)
{
    if (On)
        WriteAutostartEntry();
    else
        RemoveAutostartEntry();
    FUi->PaintBox1->CopyMenu().MenuItem7->setChecked(AutostartEnabled());
}
