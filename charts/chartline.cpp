/*
 * Keeps a series' points with their values side by side, plus the range of its finite values, so
 * the range over all points needs no scan. Each append feeds track(), which stores the value and
 * counts a non-finite one as a gap. clear() deletes the points and resets that state, and
 * computeRange() scans only a partial view.
 */
#include "chartline.h"

#include "chartpoint.h"

#include <algorithm>
#include <cmath>

ChartLine::ChartLine(const QColor &color)
    : color(color)
{
}

ChartLine::~ChartLine()
{
    clear();
}

void ChartLine::append(ChartPoint *point)
{
    points.append(point);
    track(point->value);
}

void ChartLine::append(const QList<ChartPoint *> &newPoints)
{
    points.append(newPoints);
    values.reserve(values.size() + newPoints.size());
    for (const ChartPoint *point : newPoints)
        track(point->value);
}

void ChartLine::track(double value)
{
    values.append(value);
    // A value that is not finite is a gap in the curve, not part of its range.
    if (!std::isfinite(value)) {
        ++gaps;
        return;
    }
    if (value > highest)
        highest = value;
    if (value <= lowest)
        lowest = value;
}

void ChartLine::clear()
{
    qDeleteAll(points);
    points.clear();
    values.clear();
    lowest = 0;
    highest = 0;
    gaps = 0;
}

void ChartLine::computeRange(int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, int(values.size()) - 1);
    // Example: with five values, first -3 and last 9 clamp to 0..4, the whole line, so the tracked
    // range serves; with no values, last is -1, this also holds, and both bounds stay 0.
    if (first == 0 && last == values.size() - 1) {
        minValue = lowest;
        maxValue = highest;
        return;
    }
    minValue = 0;
    maxValue = 0;
    for (int i = first; i <= last; ++i) {
        const double value = values.at(i);
        if (!std::isfinite(value))
            continue;
        if (value > maxValue)
            maxValue = value;
        if (value <= minValue)
            minValue = value;
    }
}

void ChartLine::computePointX(int first, int last, const ChartScale &scale)
{
    pointX.count = std::max(0, last - first + 1);
    pointX.xStep = scale.xStep;
}
