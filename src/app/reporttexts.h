#pragma once

#include "feed/jmarec.h"
#include "feed/reportsummary.h"

#include <QLocale>
#include <QString>

#include <array>

// The texts the window shows for a report, kept apart from the widgets so that they can be
// checked without a window.

struct TListItemTexts {
    QString Text;
    QString Detail;
    int ImageIndex = 0;
};

// The picture of a report's list item (an index of the report pictures).
int ListImageIndex(const TJmaRec& Rec);

// The two lines and the picture of a report's list item.
TListItemTexts ListItemTexts(const TJmaRec& Rec, const QLocale& Locale);

// "index / count" for a selected item (Selected counts from 0), the item count otherwise.
QString CountLabelText(int Selected, int Count);

// Width of the summary grid's value column: what the first column and a margin of 24 leave
// of the grid, never below zero.
double ValueColumnWidth(double GridWidth, double FirstColumnWidth);
