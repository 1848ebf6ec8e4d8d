#pragma once

#include "intensitymap/createshindoimage.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
struct TDrawMapRec;
struct TJmaRec;
struct TPointF;

// The intensity map of the shown report: the composed bitmap, its region of interest and
// the region the view shows, the caption block over the top-left corner, and the copy menu
// (best region, shown region, whole map) on the context menu.
class TMapView : public QWidget {
public:
    struct TCopyMenu {
        QMenu* PopupMenu1 = nullptr;
        QAction* MenuItem1 = nullptr;  // the region of interest
        QAction* MenuItem3 = nullptr;  // the shown region
        QAction* MenuItem4 = nullptr;  // the whole map
        QAction* MenuItem5 = nullptr;  // separator
        QAction* MenuItem2 = nullptr;  // saving the region of interest; the window wires it
        QAction* MenuItem6 = nullptr;  // separator
        QAction* MenuItem7 = nullptr;  // start at login (checkable); the window wires it
    };

    explicit TMapView(QWidget* Parent = nullptr);
    ~TMapView() override;

    // Where the composer's pictures come from (ImageList1 in index order), and the base map's
    // colours. The composer (base map, area table, pictures) and the caption block are made
    // when the first map is composed.
    void Prepare(std::function<std::vector<QImage>()> Pictures, const TDrawMapRec& MapColors);
    // The shown region becomes the whole view until a map is composed.
    void ResetShownRegion();

    // Composes the map of Rec's area marks and epicentre; nothing when it has no areas.
    void DrawShindo(const TJmaRec& Rec);
    // Composes the map of the epicentre alone, keeping the caption block.
    void DrawEpicenter(const TPointF& Epicenter);
    // Shows and copies the map as transparent, keeping its regions, until the next one is
    // composed.
    void Clear();

    const TCopyMenu& CopyMenu() const { return FMenu; }
    // The pixels "最適な画像をコピー" copies: the region of interest; null before any map.
    QImage BestImage() const;
    // What BestImage would give were Rec's details shown; null when showing them composes no
    // map. Composed apart: what the view shows stays as it is.
    QImage BestImageOf(const TJmaRec& Rec);
    // What the view shows, for tests and benchmarks: the map composed last (null before the
    // first), unless Blank.
    const QImage& Bitmap() const { return FBitmap; }
    bool Blank() const { return FBlank; }
    TRect Interest() const { return FOrgBitmapRect; }
    TRect Shown() const { return FBitmapRect; }
    bool Retrieved() const { return FRetrieved; }
    const QImage& Caption() const { return FLabelBitmap; }
    int LabelWidth() const { return FLabelWidth; }
    int LabelHeight() const { return FLabelHeight; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateMenu();
    // The caption block, transparent until a report's caption is drawn on it.
    void CreateCaptionBlock();
    TCreateShindoImage& Composer();
    // Composes Marks and Epicenter into the bitmap; false when there was nothing to compose.
    bool Compose(std::vector<TShindListRec>& Marks, const TPointF& Epicenter);
    // The pixels of R: those of the map, transparent beyond it or while Blank.
    QImage Region(const TRect& R) const;
    // Measures the caption block of the map; sets the label width, line height and height.
    void CalcLabelSize();
    void CalcRect();
    void MakeLabel(const TJmaRec& Rec);
    void PaintBox1Paint(QPainter& Canvas);
    void PaintBox1Resize();
    void MenuItem1Click();
    void MenuItem3Click();
    void MenuItem4Click();
    void CopyRegion(const TRect& Region, const QString& Name);

    TCopyMenu FMenu;
    std::function<std::vector<QImage>()> FPictures;
    std::unique_ptr<TDrawMapRec> FMapColors;
    std::unique_ptr<TCreateShindoImage> FCreateShindoImage;
    // The one composed map of the run, made with the first report shown.
    QImage FBitmap;
    bool FBlank = true;
    TRect FOrgBitmapRect;
    TRect FBitmapRect;
    bool FRetrieved = false;
    TLabelPosition FLabelPosition = lpNone;
    QImage FLabelBitmap;
    int FLabelWidth = 0;
    int FLabelLineHeight = 0;
    int FLabelHeight = 0;
};
