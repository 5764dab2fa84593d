#pragma once

#include <QColor>
#include <QString>

// A labelled horizontal line across the plot at a fixed value, such as a
// thickness limit. The value axis is scaled to show it.
struct ChartReference
{
    double value = 0;
    QString label;
    QColor color;
};
