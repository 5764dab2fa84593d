#pragma once

#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

// Draws an axis title reading upward, its start (bottom end) at (x, y).
void drawUpwardTitle(QPainter &painter, int x, int y, const QString &title);
// The rectangle an upward title at (x, y) covers.
QRect upwardTitleRect(const QPainter &painter, int x, int y, const QString &title);

// A text of a chart and the rectangle it is centred in.
struct ChartText
{
    QRect rect;
    QString text;
};

// Thins texts out so that none collides: a text is kept when it lies inside
// bounds and at least gap pixels left and right of every text kept before
// it, so earlier texts win.
void keepSeparate(QVector<ChartText> &kept, const QVector<ChartText> &candidates, const QRect &bounds,
                  int gap = 0);
// Draws each text centred in its rectangle.
void drawTexts(QPainter &painter, const QVector<ChartText> &texts);
