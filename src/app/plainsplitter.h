#pragma once

#include <QSplitter>

// A splitter whose handles have no grip; with Bar, each handle shows a centred 40 x 2 dark
// grey bar as its mark.
class TPlainSplitter : public QSplitter {
public:
    TPlainSplitter(Qt::Orientation Orientation, bool Bar, QWidget* Parent);

protected:
    QSplitterHandle* createHandle() override;

private:
    bool FBar;
};
