#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class DmmData;

// Thicknesses counted in whole steps of 2 nm. Both resolutions of the gauge
// are whole numbers of steps, 0.1 µm is 50 and 0.01 mil (0.254 µm) is 127,
// so readings and requirements in either unit convert without loss, and a
// sum, a mean or a percentage of a limit is compared in integers: a mean is
// at least the NDFT when "sum >= n x NDFT", a reading is at least 80 % of it
// when "5 x reading >= 4 x NDFT".
namespace Thickness {
// Wide enough for the sum of any number of readings times a percentage.
using Wide = __int128;

constexpr qint64 perMicrometre = 500;
constexpr qint64 perMil = 12700;

// Steps in one µm ("um") or one mil (any other unit).
qint64 perUnit(const QString &unit);
// A requirement given in `unit`, to the nearest step: a value at either
// resolution, or converted from one to the other, comes out exact.
qint64 fromValue(double value, const QString &unit);
// A value as the gauge shows it in `unit`: rounded to 0.1 µm or 0.01 mil.
qint64 fromReadingValue(double value, const QString &unit);
// An in-range reading, from its value in µm: a value the gauge measured at
// either resolution, converted to µm or not, is a whole number of steps, so
// the unit the gauge measured in and the one the item shows judge alike.
qint64 ofReading(const DmmData *reading);
double toValue(qint64 steps, const QString &unit);

// num / den (den > 0) rounded to a whole number: down, up or to the nearest
// (halves away from zero).
enum class Rounding { Down, Up, Nearest };
Wide divide(Wide num, Wide den, Rounding rounding);
// num / den as a decimal with `decimals` places, rounded to the nearest.
QString decimalText(Wide num, Wide den, int decimals);
// num / den steps in `unit`, as a decimal with `decimals` places.
QString text(Wide num, Wide den, const QString &unit, int decimals);
// 10 to the power of `decimals`.
Wide power10(int decimals);
// num / den rounded to `decimals` places, in units of the last place.
Wide scaled(Wide num, Wide den, int decimals);
// The fewest places from `decimals` on at which `agrees(places)` holds, so
// that figures shown side by side never look to contradict the decision
// taken on their exact values; a few more than `decimals` at most.
int agreeingDecimals(int decimals, const std::function<bool(int)> &agrees);

// "µm" or "mil", as a unit is written for people.
QString unitText(const QString &unit);
}
