/*
 * Places time-axis ticks for the points on view. Views that cross midnight and span an hour or
 * more get calendar ticks: boundaryStep picks an hour or day step wide enough for a label,
 * firstBoundary and nextBoundary walk the whole steps, and a binary search pins each step to a
 * point. Other views get a tick every few points, as pickPointStep decides.
 */
#include "timeaxis.h"

#include "chartpoint.h"
#include "chartticks.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 hourSecs = 3600;
constexpr qint64 daySecs = 24 * hourSecs;

// Whole hours first, then whole days, then weeks.
qint64 boundaryStep(double secondsPerTick)
{
    for (qint64 hours : {1, 2, 3, 6, 12}) {
        if (hours * hourSecs >= secondsPerTick)
            return hours * hourSecs;
    }
    for (qint64 days : {1, 2, 3, 4, 7, 14}) {
        if (days * daySecs >= secondsPerTick)
            return days * daySecs;
    }
    // Past 14 days, steps are whole multiples of 28 days: 20 days per tick becomes 28, and 40
    // becomes 56.
    return qint64(std::ceil(secondsPerTick / (28.0 * daySecs))) * 28 * daySecs;
}

// The first whole step at or after time, counted from its day's midnight
// (hour steps) or from the day itself (day steps).
QDateTime firstBoundary(const QDateTime &time, qint64 step)
{
    const QDateTime midnight(time.date(), QTime(0, 0), time.timeSpec());
    if (step >= daySecs)
        return midnight < time ? midnight.addDays(1) : midnight;
    const qint64 since = midnight.secsTo(time);
    // Rounds up to the step: 07:20 with 3-hour steps gives since = 26400 s and a boundary at 32400
    // s, which is 09:00.
    return midnight.addSecs((since + step - 1) / step * step);
}

QDateTime nextBoundary(const QDateTime &boundary, qint64 step)
{
    // addDays keeps boundaries at midnight even on days that are not 86400 s long.
    return step >= daySecs ? boundary.addDays(step / daySecs) : boundary.addSecs(step);
}

} // namespace

TimeAxis TimeAxis::layout(const QList<ChartPoint *> &points, int first, int last, double pixelsPerPoint,
                          int plotWidth, const QFontMetrics &fm)
{
    TimeAxis axis;
    if (first < 0 || last >= points.size() || first > last || !(pixelsPerPoint > 0) || plotWidth <= 0)
        return axis;

    const QDateTime from = points.at(first)->time;
    const QDateTime to = points.at(last)->time;
    const bool dated = from.date() != to.date();
    const qint64 span = from.secsTo(to);
    const int gap = fm.averageCharWidth();

    if (dated && span >= hourSecs) {
        const QString format = QStringLiteral("MM-dd hh:mm");
        const double spacing =
            std::max(minPixels, double(fm.horizontalAdvance(QStringLiteral("00-00 00:00")) + gap));
        const double pixels = (last - first + 1) * pixelsPerPoint;
        // Seconds per label width: two days across 1000 px with 100 px spacing give 17280 s, so
        // the step is 6 hours.
        const qint64 step = boundaryStep(span * spacing / pixels);
        const auto begin = points.cbegin() + first;
        const auto end = points.cbegin() + last + 1;
        // Starting at -spacing lets a tick at x = 0 through.
        double lastX = -spacing;
        for (QDateTime b = firstBoundary(from, step); b.isValid() && b <= to; b = nextBoundary(b, step)) {
            // Each boundary is ticked at the first point taken at or after it; b <= to keeps that
            // point within the view.
            const auto at = std::lower_bound(
                begin, end, b, [](const ChartPoint *p, const QDateTime &t) { return p->time < t; });
            const int offset = int(at - begin);
            const double x = offset * pixelsPerPoint;
            // A burst of readings can bring two boundaries closer than a label.
            if (x - lastX < spacing || x > plotWidth)
                continue;
            lastX = x;
            axis.ticks.append({offset, b.toString(format)});
        }
        return axis;
    }

    const QString format = dated ? QStringLiteral("MM-dd hh:mm:ss") : QStringLiteral("hh:mm:ss");
    const double spacing = std::max(minPixels, double(fm.horizontalAdvance(from.toString(format)) + gap));
    const int step = pickPointStep(pixelsPerPoint, spacing);
    if (step <= 0)
        return axis;
    const int count = int(plotWidth / (step * pixelsPerPoint));
    // qint64 keeps first + i * step from overflowing; 800 px at step 5 and 10 px per point give 16
    // slots, fewer when the points run out.
    for (int i = 0; i < count && first + qint64(i) * step <= last; ++i)
        axis.ticks.append({i * step, points.at(first + i * step)->time.toString(format)});
    return axis;
}
