/*
 * Draws intensity maps into the window's map bitmap through the composer in FCreateShindoImage,
 * then fits and paints them in PaintBox1 with a caption block in the top left corner. DrawShindo
 * and DrawEpicenter fill FBitmap and FOrgBitmapRect, set FRetrieved and call CalcRect, which turns
 * that region into FBitmapRect, where the paint handler draws it. CreateMapView must run first, as
 * it hooks the paint, resize and menu handlers, and MakeLabel reads the label sizes that
 * CalcLabelSize stores.
 */
#include "app/mainform.h"

#include "app/mainformui.h"
#include "app/mapfit.h"
#include "app/paintbox.h"
#include "app/reporttexts.h"
#include "core/log.h"
#include "core/rounding.h"
#include "intensitymap/areamarks.h"
#include "intensitymap/imagelist.h"
#include "intensitymap/labelsize.h"

#include <QAction>
#include <QPainter>

#include <exception>
#include <stdexcept>

namespace {

int Rnd(double Value)
{
    // Halves go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    return static_cast<int>(RoundHalfEven(Value));
}

// Filled in Source composition by MakeLabel, so its alpha replaces the previous caption's pixels
// rather than blending over them.
constexpr QRgb captionBackground = 0x60000000;

QRectF ImageRect(const TRect& R)
{
    return QRectF(R.Left, R.Top, R.Width(), R.Height());
}

}  // namespace

void TMainForm::CreateMapView()
{
    FLabelBitmap.setDotsPerMeterX(CaptionDotsPerMeter);
    FLabelBitmap.setDotsPerMeterY(CaptionDotsPerMeter);
    // The zero fill leaves the caption block empty until MakeLabel paints a report into it.
    FLabelBitmap.fill(0);

    FUi->PaintBox1->OnPaint = [this](QPainter& Canvas) { PaintBox1Paint(Canvas); };
    FUi->PaintBox1->OnResize = [this] { PaintBox1Resize(); };
    connect(FUi->MenuItem1, &QAction::triggered, this, &TMainForm::MenuItem1Click);
    connect(FUi->MenuItem3, &QAction::triggered, this, &TMainForm::MenuItem3Click);
    connect(FUi->MenuItem4, &QAction::triggered, this, &TMainForm::MenuItem4Click);
}

void TMainForm::CalcLabelSize()
{
    try {
        const TLabelSize size = MeasureLabelSize();
        LabelWidth = size.LabelWidth;
        LabelLineHeight = size.LabelLineHeight;
        LabelHeight = size.LabelHeight;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.CalcLabelSize"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::MakeLabel(const TJmaRec& Rec)
{
    try {
        QPainter canvas(&FLabelBitmap);
        if (!canvas.isActive())
            return;
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(FLabelBitmap.rect(), QColor::fromRgba(captionBackground));
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas.setFont(CaptionFont());
        canvas.setPen(QColor(0xFF, 0xFF, 0xFF));
        const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        // The block is twice the label size, so the first line runs from x 8 to 2 * LabelWidth and
        // is 2 * LabelLineHeight high; the second line sits one such line lower.
        const QRectF line1(8, 0, 2 * LabelWidth - 8, 2 * LabelLineHeight);
        canvas.drawText(line1, flags, FormatReportTime(Rec.OccurTime, QLocale::system(), true, false));
        canvas.drawText(line1.translated(0, 2 * LabelLineHeight), flags, Rec.EpicenterName);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.MakeLabel"), QString::fromUtf8(e.what()));
    }
}

void TMainForm::DrawShindo(const TJmaRec& Rec)
{
    try {
        std::vector<TShindListRec> marks = AreaMarks(Rec.Intensity);
        if (!marks.empty()) {
            // Only a report with area marks needs the composer; with no marks nothing is drawn,
            // but the box is still repainted.
            if (!FCreateShindoImage)
                throw std::runtime_error("the intensity map composer is missing");
            if (FCreateShindoImage->DrawNow(marks, QPointF(Rec.Epicenter.X, Rec.Epicenter.Y), FBitmap,
                                            FOrgBitmapRect, FLabelPosition)) {
                FRetrieved = true;
                CalcRect();
                // With lpNone the caption block is not repainted.
                if (FLabelPosition != lpNone)
                    MakeLabel(Rec);
            }
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.DrawShindo"), QString::fromUtf8(e.what()));
    }
    FUi->PaintBox1->update();
}

void TMainForm::DrawEpicenter(const TPointF& Epicenter)
{
    // Without a composer the epicenter is skipped without a log, and only a repaint happens.
    if (FCreateShindoImage) {
        std::vector<TShindListRec> noMarks;
        if (FCreateShindoImage->DrawNow(noMarks, QPointF(Epicenter.X, Epicenter.Y), FBitmap, FOrgBitmapRect,
                                        FLabelPosition)) {
            FRetrieved = true;
            CalcRect();
        }
    }
    FUi->PaintBox1->update();
}

void TMainForm::CalcRect()
{
    // When no fit comes back, the previous FBitmapRect is kept.
    if (const auto fitted = FitRegionToBox(FOrgBitmapRect, FBitmap.size(), FUi->PaintBox1->size()))
        FBitmapRect = *fitted;
}

void TMainForm::PaintBox1Paint(QPainter& Canvas)
{
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, FUi->PaintBox1->width(), FUi->PaintBox1->height());
    if (const auto draw = ClipToImage(ImageRect(FBitmapRect), box, FBitmap.size()))
        Canvas.drawImage(draw->Target, FBitmap, draw->Source);
    if (FLabelBitmap.width() > 0 && FLabelBitmap.height() > 0) {
        // The caption is scaled to 100 pixels wide with its aspect kept: a 200 x 25 block gives
        // 12.5, rounded to 12.
        const double height = Rnd(FLabelBitmap.height() * (100.0 / FLabelBitmap.width()));
        Canvas.drawImage(QRectF(4, 4, 100, height), FLabelBitmap);
    }
}

void TMainForm::PaintBox1Resize()
{
    // Before any map is drawn there is no region to refit.
    if (!FRetrieved)
        return;
    CalcRect();
    FUi->PaintBox1->update();
}
