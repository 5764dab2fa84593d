#pragma once

#include <QString>

// The two thickness units of the gauge, as its readings name them.
constexpr double umPerMil = 25.4;

// "um" is micrometres; any other unit is mils.
bool isMicrometres(const QString &unit);
// Thicknesses are shown to 1 decimal in micrometres and 2 in mils.
int decimalsFor(const QString &unit);
// A thickness in micrometres, in the given unit.
double fromMicrometres(double um, const QString &unit);
