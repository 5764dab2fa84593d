#pragma once

#include <QtGlobal>

// Histogram classes of one round width fitted to a range of readings: the
// width is 1, 2 or 5 times a power of ten of the instrument's resolution,
// the smallest that covers the range with at most 20 classes, so that a
// range wider than a few resolutions gets 8 to 20 classes (a narrower one
// gets 8 classes of one resolution, around it). Bounds are whole multiples
// of the width. Everything is counted in resolution steps, so that a
// reading on a bound always falls in the same class.
struct FittedClasses
{
    static constexpr int mostClasses = 20;
    static constexpr int fewestClasses = 8;

    qint64 start = 0; // lower bound of the first class, in steps
    qint64 width = 0; // in steps
    int count = 0;    // number of classes; 0 for none

    // Classes for the readings from lowest to highest steps.
    static FittedClasses fit(qint64 lowest, qint64 highest);
    // A reading in steps of 10^-decimals of the unit.
    static qint64 toSteps(double value, int decimals);

    // The class holding a reading of steps q (low < q <= high): -1 below the
    // first class, count above the last.
    int classOf(qint64 q) const;
    bool covers(qint64 q) const;
    qint64 bound(int i) const { return start + i * width; } // lower bound of class i
};
