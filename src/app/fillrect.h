#pragma once

#include <QColor>
#include <QWidget>

// A plain filled rectangle without outline (title bar, backgrounds, access indicator).
class TFillRect : public QWidget {
public:
    explicit TFillRect(QColor Fill, QWidget* Parent = nullptr);
    QColor Fill() const { return FFill; }
    void SetFill(QColor Fill);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FFill;
};
