/*
 * add and remove update the count, the exact sums and the per-value counts together, so the least,
 * the greatest and the spread stay consistent.
 */
#include "valuetally.h"

#include <cmath>

using Thickness::Wide;

void ValueTally::add(qint64 value)
{
    ++n;
    total += value;
    squares += Wide(value) * value;
    ++counts[value];
    if (n == 1 || value < low)
        low = value;
    if (n == 1 || value > high)
        high = value;
}

void ValueTally::remove(qint64 value)
{
    const auto it = counts.find(value);
    // A value that was never added is ignored, and the tally stays unchanged.
    if (it == counts.end())
        return;
    --n;
    total -= value;
    squares -= Wide(value) * value;
    if (--it->second == 0)
        counts.erase(it);
    // The removed value may have been the least or the greatest, so both are read back from the
    // ends of the map.
    low = counts.empty() ? 0 : counts.begin()->first;
    high = counts.empty() ? 0 : counts.rbegin()->first;
}

double ValueTally::standardDeviation() const
{
    if (n < 2)
        return 0;
    // n (n - 1) x variance = n Σx² - (Σx)², exact in integers, never negative.
    const Wide spread = Wide(n) * squares - total * total;
    return std::sqrt(double(spread) / (double(n) * (n - 1)));
}
