#pragma once

#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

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
// Draws a chart's axis titles, the value title upward from (x, y), and
// appends those that are not empty to texts.
void drawAxisTitles(QPainter &painter, int x, int y, const QString &yTitle, const QRect &xTitleRect,
                    const QString &xTitle, QVector<ChartText> &texts);
// The rectangles the texts take.
QVector<QRect> rectsOf(const QVector<ChartText> &texts);
