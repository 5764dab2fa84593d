/*
 * Lays out and draws a chart's texts. Axis titles are drawn and recorded, tick labels are kept
 * only where they clear every text kept before them, and rectsOf reports the kept rectangles. The
 * titles go into the list first, so no label can push one out.
 */
#include "charttext.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
// Draws an axis title reading upward, its start (bottom end) at (x, y).
void drawUpwardTitle(QPainter &painter, int x, int y, const QString &title)
{
    const QFontMetrics fm = painter.fontMetrics();
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90);
    painter.drawText(QRect(0, 0, fm.horizontalAdvance(title), fm.height()), Qt::AlignCenter, title);
    painter.restore();
}

// The rectangle an upward title at (x, y) covers.
QRect upwardTitleRect(const QPainter &painter, int x, int y, const QString &title)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int w = fm.horizontalAdvance(title);
    // After translate and rotate(-90), the text's width runs up from y and its height runs right
    // from x: a 40-pixel-wide title at (10, 100) covers y 60..99.
    return QRect(x, y - w, fm.height(), w);
}
}

void keepSeparate(QVector<ChartText> &kept, const QVector<ChartText> &candidates, const QRect &bounds,
                  int gap)
{
    for (const ChartText &text : candidates) {
        if (text.text.isEmpty() || !bounds.contains(text.rect))
            continue;
        // Only left and right are widened, so texts in separate rows need merely not overlap.
        const QRect spaced = text.rect.adjusted(-gap, 0, gap, 0);
        const bool collides = std::any_of(kept.cbegin(), kept.cend(), [&](const ChartText &other) {
            return other.rect.intersects(spaced);
        });
        if (!collides)
            kept.append(text);
    }
}

void drawTexts(QPainter &painter, const QVector<ChartText> &texts)
{
    for (const ChartText &text : texts)
        painter.drawText(text.rect, Qt::AlignCenter, text.text);
}

void drawAxisTitles(QPainter &painter, int x, int y, const QString &yTitle, const QRect &xTitleRect,
                    const QString &xTitle, QVector<ChartText> &texts)
{
    drawUpwardTitle(painter, x, y, yTitle);
    painter.drawText(xTitleRect, Qt::AlignCenter, xTitle);
    // The upward title is recorded by its painted area rather than its unrotated box, so later
    // labels are tested against what is really on screen.
    for (const ChartText &title : {ChartText{upwardTitleRect(painter, x, y, yTitle), yTitle},
                                   ChartText{xTitleRect, xTitle}}) {
        if (!title.text.isEmpty())
            texts.append(title);
    }
}

QVector<QRect> rectsOf(const QVector<ChartText> &texts)
{
    QVector<QRect> rects;
    rects.reserve(texts.size());
    for (const ChartText &text : texts)
        rects.append(text.rect);
    return rects;
}
