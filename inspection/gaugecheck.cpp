/*
 * Checks a gauge against a reference standard and stores the check as JSON. `problem` rejects
 * impossible figures. `deviation` and `tolerance` turn the reading and the limits into whole
 * thickness steps, and `passed` compares them. `comparedPlaces` picks how many decimals the
 * deviation and tolerance texts show so that they agree with that comparison. `toJson` and
 * `fromJson` write and read the fields under matching keys.
 */
#include "gaugecheck.h"

#include "inspectionsettings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using Thickness::Wide;

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("GaugeCheck", text);
}

// Far beyond any thickness or share, and far inside the arithmetic below.
const double largest = 1e6;

// A share in thousandths of a percent.
qint64 milliPercent(double percent)
{
    // Shares become integers: 2.5 % becomes 2500, so the percent part of the tolerance stays in
    // whole-number arithmetic.
    return qRound64(percent * 1000);
}

// A value as people write it: the unit's places, without trailing zeros.
QString plain(double value, const QString &unit)
{
    QString text = QString::number(value, 'f', decimalsFor(unit));
    // With three places, "1.500" becomes "1.5" and "2.000" becomes "2"; the loop also drops the
    // bare point. Integers without a point are left alone.
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

QString withUnit(const QString &number, const QString &unit)
{
    return QStringLiteral("%1 %2").arg(number, Thickness::unitText(unit));
}
}

QString GaugeAccuracy::text() const
{
    return QStringLiteral("± (%1 + %2 %)").arg(withUnit(plain(fixed, unit), unit), QString::number(percent));
}

QString GaugeCheck::problem() const
{
    // A gauge may read a little below zero on the bare substrate.
    if (!std::isfinite(read) || qAbs(read) > largest)
        return tr("The value read is not a thickness.");
    for (double figure : {accuracy.fixed, accuracy.percent, standard.stated, standard.tolerance}) {
        if (!std::isfinite(figure) || figure < 0 || figure > largest)
            return tr("The gauge's accuracy and the standard's value and tolerance cannot be negative.");
    }
    return {};
}

Wide GaugeCheck::deviation() const
{
    const Wide difference = Thickness::fromValue(read, standard.unit) - Thickness::fromValue(standard.stated, standard.unit);
    // The difference is taken in whole steps of the standard's unit before the sign is dropped, so
    // rounding does not depend on which side the reading falls.
    return difference < 0 ? -difference : difference;
}

// a + b % of the stated value, plus the standard's own tolerance.
Wide GaugeCheck::tolerance() const
{
    const Wide stated = Thickness::fromValue(standard.stated, standard.unit);
    // The fixed parts are multiplied by `scale` and the percent parts are milli-percent times the
    // stated value, so the whole sum is in steps × `scale`. `passed` therefore multiplies the
    // deviation by `scale` before comparing.
    Wide steps = Wide(Thickness::fromValue(accuracy.fixed, accuracy.unit)) * scale
                 + Wide(milliPercent(accuracy.percent)) * stated;
    // The standard's tolerance is either a share of its stated value or an absolute figure in its
    // own unit.
    if (standard.tolerancePercent)
        steps += Wide(milliPercent(standard.tolerance)) * stated;
    else
        steps += Wide(Thickness::fromValue(standard.tolerance, standard.unit)) * scale;
    return steps;
}

bool GaugeCheck::passed() const
{
    // A check with a `problem` never passes, whatever its numbers.
    return problem().isEmpty() && deviation() * scale <= tolerance();
}

QString GaugeCheck::description() const
{
    const QString readText = withUnit(plain(read, standard.unit), standard.unit);
    // A standard with no positive stated value, such as a zero-thickness check, is described by
    // its kind and reading alone.
    if (standard.stated <= 0)
        return tr("%1 read %2").arg(standard.kind, readText);
    return tr("%1 %2 read %3").arg(withUnit(plain(standard.stated, standard.unit), standard.unit), standard.kind,
                                   readText);
}

int GaugeCheck::comparedPlaces() const
{
    const Wide per = Thickness::perUnit(standard.unit);
    const bool pass = passed();
    // The test asks, for a given number of places, whether comparing the deviation and the
    // tolerance rounded to those places gives the same answer as `passed()`. This keeps the
    // printed figures from seeming to contradict the verdict.
    return Thickness::agreeingDecimals(decimalsFor(standard.unit), [&](int places) {
        return (Thickness::scaled(deviation(), per, places) <= Thickness::scaled(tolerance(), scale * per, places))
               == pass;
    });
}

QString GaugeCheck::deviationText() const
{
    // The deviation is in plain steps, hence a divisor of 1, while the tolerance carries `scale`.
    return withUnit(Thickness::text(deviation(), 1, standard.unit, comparedPlaces()), standard.unit);
}

QString GaugeCheck::toleranceText() const
{
    return withUnit(Thickness::text(tolerance(), scale, standard.unit, comparedPlaces()), standard.unit);
}

QString GaugeCheck::toJson() const
{
    const QJsonObject object{
        {QStringLiteral("gauge"), gauge},
        {QStringLiteral("accuracyFixed"), accuracy.fixed},
        {QStringLiteral("accuracyPercent"), accuracy.percent},
        {QStringLiteral("accuracyUnit"), accuracy.unit},
        {QStringLiteral("standard"), standard.id},
        {QStringLiteral("kind"), standard.kind},
        {QStringLiteral("stated"), standard.stated},
        {QStringLiteral("tolerance"), standard.tolerance},
        {QStringLiteral("tolerancePercent"), standard.tolerancePercent},
        {QStringLiteral("unit"), standard.unit},
        {QStringLiteral("read"), read},
        {QStringLiteral("time"), time.toMSecsSinceEpoch()},
        {QStringLiteral("adjustedOn"), adjustedOn},
    };
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

GaugeCheck GaugeCheck::fromJson(const QString &text)
{
    const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
    const auto number = [&o](const char *key) {
        const QJsonValue value = o.value(QLatin1String(key));
        // A missing or non-numeric value becomes NaN, so `problem()` reports the check rather than
        // treating the value as zero.
        return value.isDouble() ? value.toDouble() : std::nan("");
    };
    const auto string = [&o](const char *key) { return o.value(QLatin1String(key)).toString(); };
    GaugeCheck check;
    check.gauge = string("gauge");
    check.accuracy = {number("accuracyFixed"), number("accuracyPercent"), string("accuracyUnit")};
    check.standard = {string("standard"), string("kind"), number("stated"), number("tolerance"),
                      o.value(QLatin1String("tolerancePercent")).toBool(true), string("unit")};
    check.read = number("read");
    // Without a numeric time, `time` stays a default, null QDateTime.
    if (o.value(QLatin1String("time")).isDouble())
        check.time = QDateTime::fromMSecsSinceEpoch(qint64(number("time")));
    check.adjustedOn = string("adjustedOn");
    return check;
}
