/*
 * Paints its whole area in one colour, which SetFill changes and repaints.
 */
#include "app/fillrect.h"

#include <QPainter>

TFillRect::TFillRect(QColor Fill, QWidget* Parent)
    : QWidget(Parent)
    , FFill(Fill)
{
}

void TFillRect::SetFill(QColor Fill)
{
    FFill = Fill;
    update();
}

void TFillRect::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), FFill);
}
