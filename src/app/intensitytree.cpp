#include "app/intensitytree.h"

#include "core/log.h"
#include "intensitymap/imagelist.h"

#include <QPlainTextEdit>
#include <QTreeWidget>

#include <array>

namespace {

// Holds back repainting while the tree is filled; lets it go however the filling ends.
class TBatchUpdate {
public:
    explicit TBatchUpdate(QTreeWidget& Tree)
        : FTree(Tree)
    {
        FTree.setUpdatesEnabled(false);
    }
    ~TBatchUpdate() { FTree.setUpdatesEnabled(true); }
    TBatchUpdate(const TBatchUpdate&) = delete;
    TBatchUpdate& operator=(const TBatchUpdate&) = delete;

private:
    QTreeWidget& FTree;
};

class TTreeFiller {
public:
    TTreeFiller(QTreeWidget& Tree, const std::vector<QIcon>& Icons)
        : FTree(Tree)
        , FIcons(Icons)
        , FPrefFont(Tree.font())
        , FItemFont(Tree.font())
    {
        FPrefFont.setBold(true);
        FPrefFont.setPixelSize(12);
        FItemFont.setPixelSize(11);
    }

    ~TTreeFiller() { PlaceLastPrefecture(); }
    TTreeFiller(const TTreeFiller&) = delete;
    TTreeFiller& operator=(const TTreeFiller&) = delete;

    // Adds Place below the last item of the level above. A prefecture is filled apart and
    // goes into the tree with all its places at once, which spares the tree an insertion per
    // place; one read to its end is expanded there.
    void Add(const TObservedPlace& Place)
    {
        if (Place.Level == TObservedPlace::Prefecture) {
            PlaceLastPrefecture();
            FLast[0] = new QTreeWidgetItem(QStringList{Place.Name.toString()});
            FLast[0]->setFont(0, FPrefFont);
            FExpand = Place.Complete;
            return;
        }
        auto* item = new QTreeWidgetItem(FLast[Place.Level - 2], {Place.Name.toString()});
        item->setFont(0, FItemFont);
        if (Place.Class >= 0)
            SetIcon(*item, Place.Class);
        if (!Place.Coordinates.isEmpty())
            item->setData(0, TagTextRole, Place.Coordinates);
        if (Place.Level != TObservedPlace::Station)
            FLast[Place.Level - 1] = item;
    }

private:
    void PlaceLastPrefecture()
    {
        if (!FLast[0])
            return;
        FTree.addTopLevelItem(FLast[0]);
        if (FExpand)
            FLast[0]->setExpanded(true);
    }

    void SetIcon(QTreeWidgetItem& Item, int Index)
    {
        Item.setData(0, ImageIndexRole, Index);
        if (static_cast<size_t>(Index) < FIcons.size())
            Item.setIcon(0, FIcons[static_cast<size_t>(Index)]);
    }

    QTreeWidget& FTree;
    const std::vector<QIcon>& FIcons;
    QFont FPrefFont;
    QFont FItemFont;
    // The last prefecture, area and city added: the parents of what follows.
    std::array<QTreeWidgetItem*, 3> FLast{};
    bool FExpand = false;
};

}  // namespace

void BuildIntensityTree(QTreeWidget& Tree, const TObservedIntensity& Intensity, const std::vector<QIcon>& Icons)
{
    if (Intensity.Empty())
        return;
    TBatchUpdate batch(Tree);
    {
        TTreeFiller filler(Tree, Icons);
        Intensity.ForEach([&](const TObservedPlace& Place) { filler.Add(Place); });
    }
    if (!Intensity.Failure().isEmpty())
        WriteLog(QStringLiteral("TMainForm.JsonToTreeview"), Intensity.Failure());
}

int TreeItemImageIndex(const QTreeWidgetItem& Item)
{
    const QVariant index = Item.data(0, ImageIndexRole);
    return index.isValid() ? index.toInt() : -1;
}

void AppendMemoBlocks(QPlainTextEdit& Memo, const TJmaRec& Rec)
{
    for (const size_t slot : {3u, 1u, 2u}) {
        const QString& comment = Rec.Comments[slot];
        if (comment.isEmpty())
            continue;
        if (!Memo.document()->isEmpty())
            Memo.appendPlainText(QString());
        Memo.appendPlainText(comment);
    }
}
