/*
 * Fits classes of round width to a span of integer steps, each class holding readings with low < q
 * <= high, and finds a reading's class by integer division. fit tries widths 1, 2, 5, 10, 20 and
 * so on, and keeps the first that needs at most mostClasses.
 */
#include "fittedclasses.h"

#include <algorithm>
#include <cmath>

namespace {
// Rounded toward minus infinity, and toward plus infinity.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Truncation rounds toward zero, so one is taken off when there is a remainder and the signs
    // differ: -7 / 2 gives -3, which becomes -4.
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
qint64 ceilDiv(qint64 a, qint64 b)
{
    return -floorDiv(-a, b);
}
}

FittedClasses FittedClasses::fit(qint64 lowest, qint64 highest)
{
    if (highest < lowest)
        std::swap(lowest, highest);
    FittedClasses classes;
    for (qint64 decade = 1;; decade *= 10) {
        for (const qint64 factor : {1, 2, 5}) {
            classes.width = factor * decade;
            // The class of the lowest reading starts below it.
            classes.start = floorDiv(lowest - 1, classes.width) * classes.width;
            const qint64 count = ceilDiv(highest - classes.start, classes.width);
            if (count <= mostClasses) {
                classes.count = int(count);
                if (classes.count < fewestClasses) {
                    // Too few classes are padded to fewestClasses, with half the shortfall below:
                    // readings 3 to 7 give start 2 and count 5, then start 1 and count 8.
                    classes.start -= (fewestClasses - classes.count) / 2 * classes.width;
                    classes.count = fewestClasses;
                }
                return classes;
            }
        }
    }
}

qint64 FittedClasses::toSteps(double value, int decimals)
{
    // Far beyond any gauge's range, and far from overflow.
    const double limit = 1e15;
    return std::llround(std::clamp(value * std::pow(10.0, decimals), -limit, limit));
}

int FittedClasses::classOf(qint64 q) const
{
    if (count == 0 || q <= start)
        return -1;
    // With start -10 and width 10, q 0 falls in class 0 and q 1 in class 1.
    const qint64 k = ceilDiv(q - start, width) - 1;
    return int(std::min<qint64>(k, count));
}

bool FittedClasses::covers(qint64 q) const
{
    const int k = classOf(q);
    return k >= 0 && k < count;
}
