/*
 * Holds one composed intensity map and shows it fitted in a widget, with a context menu that
 * copies parts of it. Prepare stores the map colours and a picture source; the first call that
 * needs the composer builds it from them, together with the caption block, and then drops the
 * source. Compose writes FBitmap and FOrgBitmapRect and refits FBitmapRect for painting. Clear
 * only sets FBlank, which hides the map and makes copies transparent while keeping its pixels.
 * Copy items 1, 3 and 4 are handled here, and items 2 and 7 are left for the owning window to
 * wire.
 */
#include "app/mapview.h"

#include "app/mapfit.h"
#include "app/reporttexts.h"
#include "basemap/maplayer.h"
#include "core/log.h"
#include "core/rounding.h"
#include "feed/jmarec.h"
#include "intensitymap/areamarks.h"
#include "intensitymap/bestimage.h"
#include "intensitymap/labelsize.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>

#include <exception>
#include <stdexcept>

namespace {

int Rnd(double Value)
{
    return static_cast<int>(RoundHalfEven(Value));
}

constexpr QRgb captionBackground = 0x60000000;

// Fitting, clipping and the whole-image copy use the composer's fixed image size, not FBitmap's.
const QSize MapSize(TCreateShindoImage::ImageWidth, TCreateShindoImage::ImageHeight);

QRectF ImageRect(const TRect& R)
{
    return QRectF(R.Left, R.Top, R.Width(), R.Height());
}

}  // namespace

TMapView::TMapView(QWidget* Parent)
    : QWidget(Parent)
{
    setMinimumHeight(100);
    // The custom policy makes a right click emit customContextMenuRequested, which pops the menu
    // up at that point.
    setContextMenuPolicy(Qt::CustomContextMenu);
    CreateMenu();
}

void TMapView::CreateCaptionBlock()
{
    CalcLabelSize();
    // Twice the measured label size in each direction; if measuring failed, the sizes held before
    // are used.
    FLabelBitmap = QImage(2 * FLabelWidth, 2 * FLabelHeight, QImage::Format_ARGB32);
    FLabelBitmap.setDotsPerMeterX(CaptionDotsPerMeter);
    FLabelBitmap.setDotsPerMeterY(CaptionDotsPerMeter);
    FLabelBitmap.fill(0);
}

TMapView::~TMapView() = default;

void TMapView::CreateMenu()
{
    FMenu.PopupMenu1 = new QMenu(this);
    FMenu.MenuItem1 = FMenu.PopupMenu1->addAction(QStringLiteral("最適な画像をコピー"));
    FMenu.MenuItem3 = FMenu.PopupMenu1->addAction(QStringLiteral("表示された画像をコピー"));
    FMenu.MenuItem4 = FMenu.PopupMenu1->addAction(QStringLiteral("画像全体をコピー"));
    FMenu.MenuItem5 = FMenu.PopupMenu1->addSeparator();
    FMenu.MenuItem2 = FMenu.PopupMenu1->addAction(QStringLiteral("画像を保存"));
    FMenu.MenuItem6 = FMenu.PopupMenu1->addSeparator();
    FMenu.MenuItem7 = FMenu.PopupMenu1->addAction(QStringLiteral("ログイン時に起動"));
    FMenu.MenuItem7->setCheckable(true);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { FMenu.PopupMenu1->popup(mapToGlobal(Pos)); });
    // Only the copy items connect here; saving and start-at-login are wired by the window through
    // CopyMenu.
    connect(FMenu.MenuItem1, &QAction::triggered, this, &TMapView::MenuItem1Click);
    connect(FMenu.MenuItem3, &QAction::triggered, this, &TMapView::MenuItem3Click);
    connect(FMenu.MenuItem4, &QAction::triggered, this, &TMapView::MenuItem4Click);
}

void TMapView::Prepare(std::function<std::vector<QImage>()> Pictures, const TDrawMapRec& MapColors)
{
    // The picture source is called once, when the composer is first needed.
    FPictures = std::move(Pictures);
    FMapColors = std::make_unique<TDrawMapRec>(MapColors);
}

TCreateShindoImage& TMapView::Composer()
{
    if (!FCreateShindoImage) {
        // Without Prepare this throws: DrawShindo and DrawEpicenter log the error, while
        // BestImageOf passes it on.
        if (!FMapColors || !FPictures)
            throw std::runtime_error("the intensity map composer is missing");
        // The caption block is sized before the composer is built, since the composer takes the
        // label width and height.
        CreateCaptionBlock();
        TMapLayer layer;
        FCreateShindoImage
            = std::make_unique<TCreateShindoImage>(layer, *FMapColors, FPictures(), FLabelWidth, FLabelHeight);
        // Dropped only after construction succeeds, so a construction that throws is retried with
        // the same source next time.
        FPictures = nullptr;
    }
    return *FCreateShindoImage;
}

bool TMapView::Compose(std::vector<TShindListRec>& Marks, const TPointF& Epicenter)
{
    // On failure nothing changes: the old map, region and blank state stay.
    if (!Composer().DrawNow(Marks, QPointF(Epicenter.X, Epicenter.Y), FBitmap, FOrgBitmapRect, FLabelPosition))
        return false;
    FBlank = false;
    FRetrieved = true;
    CalcRect();
    return true;
}

void TMapView::ResetShownRegion()
{
    // Shows the whole widget area: a 300 x 130 view gives Left 0, Top 0, width 300 and height 130.
    FBitmapRect = TRect{0, 0, width(), height()};
}

void TMapView::Clear()
{
    FBlank = true;
    update();
}

QImage TMapView::Region(const TRect& R) const
{
    if (!FBlank)
        return FBitmap.copy(QRect(R.Left, R.Top, R.Width(), R.Height()));
    // A blank view yields a zero-filled image of the region's size, so copies made after Clear
    // never show the hidden map.
    QImage blank(R.Width(), R.Height(), QImage::Format_ARGB32);
    blank.fill(0);
    return blank;
}

void TMapView::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    PaintBox1Paint(canvas);
}

void TMapView::resizeEvent(QResizeEvent*)
{
    PaintBox1Resize();
}

void TMapView::CalcLabelSize()
{
    try {
        const TLabelSize size = MeasureLabelSize();
        FLabelWidth = size.LabelWidth;
        FLabelLineHeight = size.LabelLineHeight;
        FLabelHeight = size.LabelHeight;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.CalcLabelSize"), QString::fromUtf8(e.what()));
    }
}

void TMapView::MakeLabel(const TJmaRec& Rec)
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
        const QRectF line1(8, 0, 2 * FLabelWidth - 8, 2 * FLabelLineHeight);
        canvas.drawText(line1, flags, FormatReportTime(Rec.OccurTime, QLocale::system(), true, false));
        canvas.drawText(line1.translated(0, 2 * FLabelLineHeight), flags, Rec.EpicenterName);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.MakeLabel"), QString::fromUtf8(e.what()));
    }
}

void TMapView::DrawShindo(const TJmaRec& Rec)
{
    try {
        std::vector<TShindListRec> marks = AreaMarks(Rec.Intensity);
        // Short-circuits: no marks or a failed compose leaves the caption unchanged.
        if (!marks.empty() && Compose(marks, Rec.Epicenter) && FLabelPosition != lpNone)
            MakeLabel(Rec);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.DrawShindo"), QString::fromUtf8(e.what()));
    }
    update();
}

void TMapView::DrawEpicenter(const TPointF& Epicenter)
{
    try {
        std::vector<TShindListRec> noMarks;
        Compose(noMarks, Epicenter);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.DrawEpicenter"), QString::fromUtf8(e.what()));
    }
    update();
}

void TMapView::CalcRect()
{
    if (const auto fitted = FitRegionToBox(FOrgBitmapRect, MapSize, size()))
        FBitmapRect = *fitted;
}

void TMapView::PaintBox1Paint(QPainter& Canvas)
{
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, width(), height());
    // The map is drawn only when ClipToImage finds an overlap and the view is not blank; the
    // caption is drawn in both cases.
    if (const auto draw = ClipToImage(ImageRect(FBitmapRect), box, MapSize); draw && !FBlank)
        Canvas.drawImage(draw->Target, FBitmap, draw->Source);
    if (FLabelBitmap.width() > 0 && FLabelBitmap.height() > 0) {
        // A 240 x 80 block drawn 100 wide gives a height of Rnd(33.33), which is 33.
        const double height = Rnd(FLabelBitmap.height() * (100.0 / FLabelBitmap.width()));
        Canvas.drawImage(QRectF(4, 4, 100, height), FLabelBitmap);
    }
}

void TMapView::PaintBox1Resize()
{
    // Until a map has been composed there is no region to refit.
    if (!FRetrieved)
        return;
    CalcRect();
    update();
}

void TMapView::MenuItem1Click()
{
    CopyRegion(FOrgBitmapRect, QStringLiteral("TMainForm.MenuItem1Click"));
}

QImage TMapView::BestImage() const
{
    // An empty region means no map yet; the null image lets callers skip saving.
    if (FOrgBitmapRect.Width() <= 0 || FOrgBitmapRect.Height() <= 0)
        return {};
    return Region(FOrgBitmapRect);
}

QImage TMapView::BestImageOf(const TJmaRec& Rec)
{
    // May build the composer first, and so may throw, like Compose.
    return ::BestImageOf(Composer(), Rec);
}

void TMapView::MenuItem3Click()
{
    CopyRegion(FBitmapRect, QStringLiteral("TMainForm.MenuItem3Click"));
}

void TMapView::MenuItem4Click()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    try {
        // A blank view copies a transparent image the size of the map in place of the hidden
        // pixels.
        clipboard->setImage(FBlank ? Region({0, 0, MapSize.width(), MapSize.height()}) : FBitmap);
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("TMainForm.MenuItem4Click"), QString::fromUtf8(e.what()));
    }
}

// Puts Region of the map on the clipboard at its own resolution. Pixels of Region beyond the
// map are copied transparent, never read. A region without pixels (no map composed yet)
// copies nothing.
void TMapView::CopyRegion(const TRect& Region, const QString& Name)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard || Region.Width() <= 0 || Region.Height() <= 0)
        return;
    try {
        const QImage copy = this->Region(Region);
        // A null copy becomes an exception that carries the region size, so it is logged under
        // Name like other failures.
        if (copy.isNull())
            throw std::runtime_error("no memory for a copy of " + std::to_string(Region.Width()) + " x " +
                                     std::to_string(Region.Height()) + " pixels");
        clipboard->setImage(copy);
    } catch (const std::exception& e) {
        WriteLog(Name, QString::fromUtf8(e.what()));
    }
}
