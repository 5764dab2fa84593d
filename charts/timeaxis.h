#pragma once

#include <QList>
#include <QString>
#include <QVector>

class QFontMetrics;
struct ChartPoint;

// One tick of the time axis: the point on view it stands at, counted from
// the first point on view, and its label.
struct TimeTick
{
    int offset = 0;
    QString label;
};

// The ticks of the trend chart's time axis. Within one day they stand every
// few points, labelled with the time of day. When the points on view cross
// midnight the labels carry the date, and a span of an hour or more is
// ticked where whole hours or days begin, at the first point taken from
// then on. Neighbouring labels keep at least an average character apart,
// and ticks at least minPixels.
struct TimeAxis
{
    static constexpr double minPixels = 80;

    QVector<TimeTick> ticks;

    // points: every point of the line, in time order; first..last are on
    // view, pixelsPerPoint apart on a plot plotWidth wide.
    static TimeAxis layout(const QList<ChartPoint *> &points, int first, int last,
                           double pixelsPerPoint, int plotWidth, const QFontMetrics &fm);
};
