/*
 * Sorts readings into one histogram class: accepts tests a value against the shared range, count
 * keeps those that pass, and recount rebuilds members from scratch.
 */
#include "histogrambin.h"

#include "histogramrange.h"

#include <cmath>

bool HistogramBin::accepts(double value) const
{
    if (!range)
        return false;
    if (range->low < value && value <= range->high)
        return true;
    // NaN passes neither test, so no class takes it.
    return (value < 0 ? takesMinusInfinity : takesPlusInfinity) && std::isinf(value);
}

void HistogramBin::count(double value)
{
    if (accepts(value))
        members.append(value);
}

void HistogramBin::recount(const QVector<double> &values)
{
    members.clear();
    for (double value : values)
        count(value);
}
