#pragma once

#include "feed/jmarec.h"

#include <QIcon>
#include <QString>

#include <vector>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Item data of the intensity tree: the ImageList1 index of the item's icon (absent when the
// item has none) and a station's coordinate text "lat,lon".
constexpr int ImageIndexRole = Qt::UserRole;
constexpr int TagTextRole = Qt::UserRole + 1;

// Adds the prefectures, areas, cities and stations of a report's observed intensities to
// Tree, each below its parent with the icon of its intensity class out of Icons, every
// prefecture read to its end expanded. Intensities whose reading stopped early add what was
// read and the log line "TMainForm.JsonToTreeview" with the reason.
void BuildIntensityTree(QTreeWidget& Tree, const TObservedIntensity& Intensity, const std::vector<QIcon>& Icons);

// The ImageList1 index of an item's icon; -1 when it has none.
int TreeItemImageIndex(const QTreeWidgetItem& Item);

// Appends the headline, the second and the third comment of Rec, those that are not empty,
// to Memo, an empty line between two of them.
void AppendMemoBlocks(QPlainTextEdit& Memo, const TJmaRec& Rec);
