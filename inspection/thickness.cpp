/*
 * Converts thicknesses between µm, mils and whole 2 nm steps, and does exact integer arithmetic on
 * them. Values enter through fromValue, fromReadingValue or ofReading, which all clamp and round
 * to whole steps through rounded. Sums and ratios built from those steps are then divided, scaled
 * and written out by divide, scaled, decimalText and text in 128-bit integers, without going back
 * through floating point.
 */
#include "thickness.h"

#include "thicknessunit.h"

#include "device/dmmdata.h"

#include <cmath>

namespace {
// Beyond this a value is no thickness at all (20 m); the bound keeps every
// sum and product of many readings far inside the integers used.
const double largest = 1e10;

qint64 rounded(double value)
{
    // NaN and infinities become 0 steps, since converting them to an integer is undefined.
    if (!std::isfinite(value))
        return 0;
    return qint64(std::floor(qBound(-largest, value, largest) + 0.5)); // halves up, and inline
}

QString wideText(Thickness::Wide value)
{
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic so that the most negative value, whose signed
    // negation overflows, still gives its magnitude.
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(value) : value;
    QString digits;
    // A do-while, so that 0 still writes the digit "0".
    do {
        digits.prepend(QChar('0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    return negative ? QLatin1Char('-') + digits : digits;
}
}

qint64 Thickness::perUnit(const QString &unit)
{
    return isMicrometres(unit) ? perMicrometre : perMil;
}

qint64 Thickness::fromValue(double value, const QString &unit)
{
    return rounded(value * perUnit(unit));
}

qint64 Thickness::fromReadingValue(double value, const QString &unit)
{
    const bool um = isMicrometres(unit);
    // Rounds to the gauge's resolution first, then multiplies by the steps in that resolution (50
    // per 0.1 µm, 127 per 0.01 mil): 12.34 mil gives 1234 × 127 = 156718 steps.
    return rounded(value * (um ? 10 : 100)) * (um ? perMicrometre / 10 : perMil / 100);
}

qint64 Thickness::ofReading(const DmmData *reading)
{
    return rounded(reading->valueUm() * perMicrometre);
}

double Thickness::toValue(qint64 steps, const QString &unit)
{
    return double(steps) / perUnit(unit);
}

Thickness::Wide Thickness::divide(Wide num, Wide den, Rounding rounding)
{
    Wide quotient = num / den; // toward zero
    const Wide remainder = num % den;
    if (remainder == 0)
        return quotient;
    switch (rounding) {
    case Rounding::Down:
        // Truncation lies above a negative quotient, so Down steps one lower: -7 / 2 truncates to
        // -3 and gives -4.
        return num < 0 ? quotient - 1 : quotient;
    case Rounding::Up:
        return num < 0 ? quotient : quotient + 1;
    case Rounding::Nearest:
        break;
    }
    // Halves go away from zero, relying on den > 0: 7 / 2 has remainder 1 and twice that is 2 >=
    // 2, so the result is 4; -7 / 2 gives -4.
    const Wide twice = 2 * (remainder < 0 ? -remainder : remainder);
    if (twice >= den)
        quotient += num < 0 ? -1 : 1;
    return quotient;
}

Thickness::Wide Thickness::power10(int decimals)
{
    Wide p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    return p;
}

Thickness::Wide Thickness::scaled(Wide num, Wide den, int decimals)
{
    // For example, 2 / 3 at 2 places is divide(200, 3), which gives 67.
    return divide(num * power10(decimals), den, Rounding::Nearest);
}

QString Thickness::decimalText(Wide num, Wide den, int decimals)
{
    const Wide value = scaled(num, den, decimals);
    if (decimals == 0)
        return wideText(value);
    const Wide unit = power10(decimals);
    const Wide magnitude = value < 0 ? -value : value;
    // The fraction is padded to `decimals` digits: 105 at 2 places splits into 1 and "5", which
    // becomes "1.05". The sign comes from the rounded value, so -0.004 at 2 places becomes "0.00".
    QString fraction = wideText(magnitude % unit);
    fraction = QString(decimals - fraction.size(), QLatin1Char('0')) + fraction;
    return QStringLiteral("%1%2.%3").arg(value < 0 ? QStringLiteral("-") : QString(), wideText(magnitude / unit),
                                          fraction);
}

QString Thickness::text(Wide num, Wide den, const QString &unit, int decimals)
{
    // Multiplying den by the steps per unit turns steps into the unit: 156718 / 12700 at 2 places
    // gives "12.34" mil.
    return decimalText(num, den * perUnit(unit), decimals);
}

int Thickness::agreeingDecimals(int decimals, const std::function<bool(int)> &agrees)
{
    const int most = decimals + 6;
    for (int places = decimals; places < most; ++places) {
        if (agrees(places))
            return places;
    }
    return most;
}

QString Thickness::unitText(const QString &unit)
{
    return isMicrometres(unit) ? QStringLiteral("µm") : QStringLiteral("mil");
}
