/*
 * Turns class counts and a plot size into histogram geometry: compute sets pixels per count, the
 * tick step and the row height, and barRect, tickCount and tickX only read those fields. Bars grow
 * rightward from the plot's left edge and rows stack upward from its bottom, so bar y coordinates
 * are negative.
 */
#include "histogramlayout.h"

#include "histogramrange.h"

#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double barShare = 0.8;
// Evaluated in double arithmetic: 0.09999999999999998.
constexpr double barGap = (1 - barShare) / 2;

} // namespace

HistogramLayout HistogramLayout::compute(const QSizeF &plot, const QVector<int> &counts, double minTickPixels,
                                         bool roundSteps)
{
    HistogramLayout layout;
    // The max with 1 keeps the unit finite when there are no classes or every count is zero.
    layout.maxCount = std::max(1, counts.isEmpty() ? 0 : *std::max_element(counts.cbegin(), counts.cend()));
    layout.countUnit = (plot.width() - 1.0) / layout.maxCount;

    // The smallest k >= 2 whose ticks lie at least minTickPixels apart. A plot of
    // one pixel or less has no positive unit and gets one count per step.
    layout.countStep = 1;
    if (layout.countUnit > 0 && layout.countUnit < minTickPixels) {
        // Example: width 301 and a largest count of 30 give a unit of 10 px, so 50 px wanted gives
        // k = 5; the two loops correct k where the division rounded the wrong way.
        double k = std::max(2.0, std::ceil(minTickPixels / layout.countUnit));
        while (k > 2 && (k - 1) * layout.countUnit >= minTickPixels)
            --k;
        while (k * layout.countUnit < minTickPixels)
            ++k;
        layout.countStep = int(std::min(k, double(INT_MAX)));
    }
    if (roundSteps && layout.countStep > 1) {
        qint64 round = 1;
        // Tries 1, 2, 5, 10, 20, 50, … and stops at the first that reaches countStep, so 29
        // becomes 50; qint64 keeps the last candidate from overflowing before the clamp.
        for (qint64 decade = 1; round < layout.countStep; decade *= 10) {
            for (const qint64 factor : {1, 2, 5}) {
                round = factor * decade;
                if (round >= layout.countStep)
                    break;
            }
        }
        layout.countStep = int(std::min<qint64>(round, INT_MAX));
    }

    layout.rowCount = counts.size();
    layout.rowHeight = layout.rowCount > 0 ? plot.height() / layout.rowCount : 1.0;
    return layout;
}

QRectF HistogramLayout::barRect(int row, int count) const
{
    const int width = std::max(1, int(count * countUnit));
    // With rowHeight 20, row 0 spans y -18 to -2, just above the plot's bottom edge; a count of 0
    // still draws one pixel.
    return QRectF(0, rowHeight * barGap - (row + 1) * rowHeight, width, rowHeight * barShare);
}

int HistogramLayout::tickCount(double plotWidth) const
{
    const int pw = int(plotWidth);
    const double step = countStep * countUnit;
    if (!(step > 0) || pw < step)
        return 0;
    int ticks = 2;
    // The remaining width is cut to whole pixels at each step: width 300 and step 50 give seven
    // ticks, at 0 to 300.
    for (int remaining = int(pw - step); remaining >= step; remaining = int(remaining - step))
        ++ticks;
    return ticks;
}

int HistogramLayout::tickX(int i) const
{
    return int(i * (countStep * countUnit) - 1);
}

ClassLabels classLabels(const HistogramRange &range, int row, int rowCount, int decimals)
{
    ClassLabels labels;
    if (row == 0) {
        labels.bottom = QStringLiteral("-OL ");
    } else if (row == rowCount - 1) {
        labels.top = QStringLiteral("OL ");
    } else {
        labels.bottom = QString::number(range.low, 'f', decimals) + QStringLiteral("x");
        labels.top = QString::number(range.high, 'f', decimals) + QStringLiteral(" ");
    }
    return labels;
}

QString classRangeLabel(const HistogramRange &range, int row, int rowCount, int decimals)
{
    const ClassLabels labels = classLabels(range, row, rowCount, decimals);
    // With a single row, row 0 counts as the lowest and reads only "-OL ".
    if (row == 0 || row == rowCount - 1)
        return labels.bottom + labels.top;
    return QString::number(range.low, 'f', decimals) + QChar(0x2013) + labels.top;
}
