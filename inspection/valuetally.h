#pragma once

#include "thickness.h"

#include <map>

// Whole-step values counted so that any one can be taken out again: exact
// sums of the values and of their squares, and a count of each distinct
// value for the least and the greatest. Adding or taking out a value costs
// O(log d) for d distinct values, and the same values, however they came
// and went, give bit-identical figures.
class ValueTally
{
public:
    void add(qint64 value);
    // Takes out a value that was added.
    void remove(qint64 value);

    int count() const { return n; }
    Thickness::Wide sum() const { return total; }
    // The least and greatest value; 0 while there is none.
    qint64 lowest() const { return low; }
    qint64 highest() const { return high; }
    // Sample standard deviation (n - 1) in steps; 0 below two values.
    double standardDeviation() const;

private:
    int n = 0;
    Thickness::Wide total = 0;
    Thickness::Wide squares = 0;
    qint64 low = 0;
    qint64 high = 0;
    std::map<qint64, int> counts;
};
