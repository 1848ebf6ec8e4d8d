/*
 * Gives a splitter handles with no grip of their own. When the splitter was made with Bar, each
 * handle paints one flat grey bar in its middle. The splitter keeps the flag and passes it to
 * every handle it creates through createHandle.
 */
#include "app/plainsplitter.h"

#include <QPainter>

namespace {

class TPlainHandle : public QSplitterHandle {
public:
    TPlainHandle(Qt::Orientation Orientation, QSplitter* Parent, bool Bar)
        : QSplitterHandle(Orientation, Parent)
        , FBar(Bar)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without the bar the handle paints nothing at all, not even the style's grip.
        if (!FBar)
            return;
        QPainter p(this);
        // The bar is centred in the handle. For example, a 100 x 5 handle gives x = (100 - 40) / 2
        // = 30 and y = 1 + (5 - 3) / 2 = 2.
        const QRect bar((width() - 40) / 2, 1 + (height() - 1 - 2) / 2, 40, 2);
        p.fillRect(bar, QColor(0xA9, 0xA9, 0xA9));
    }

private:
    bool FBar;
};

}  // namespace

TPlainSplitter::TPlainSplitter(Qt::Orientation Orientation, bool Bar, QWidget* Parent)
    : QSplitter(Orientation, Parent)
    , FBar(Bar)
{
}

QSplitterHandle* TPlainSplitter::createHandle()
{
    return new TPlainHandle(orientation(), this, FBar);
}
