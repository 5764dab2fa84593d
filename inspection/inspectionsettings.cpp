/*
 * Stores, converts and serialises what an item is inspected against, and turns it into the reading
 * limits and chart marks that the views use. Thicknesses stay as doubles in the settings' own
 * unit. convertedTo() rescales them between micrometres and mils, while readingLimits() turns them
 * into whole Thickness steps with the rule set's roughness correction added. toJson() and
 * fromJson() work as a pair: optional keys are written only when set, and a missing key is read
 * back as the default, so a round trip keeps the minimum and maximum flags. referenceLines() and
 * histogramMarks() give the same values as labelled chart lines at the height of a raw reading.
 */
#include "inspectionsettings.h"

#include "thickness.h"

#include "device/dmmdata.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {
// A missing key, or one that holds something other than a number, gives the fallback. A non-finite
// result gives it too, so no NaN or infinity reaches the settings.
double readNumber(const QJsonObject &object, const char *key, double fallback)
{
    const double value = object.value(QLatin1String(key)).toDouble(fallback);
    return std::isfinite(value) ? value : fallback;
}
}

bool JobDetails::isEmpty() const
{
    return project.isEmpty() && structure.isEmpty() && area.isEmpty() && inspector.isEmpty() && gauge.isEmpty()
           && notes.isEmpty();
}

bool JobDetails::operator==(const JobDetails &other) const
{
    return project == other.project && structure == other.structure && area == other.area
           && inspector == other.inspector && gauge == other.gauge && notes == other.notes;
}

// Only the micrometre-or-not side of the two units matters. Within one side the numbers stay as
// they are and only the label changes. The area size is never rescaled, because it keeps its own
// areaUnit.
InspectionSettings InspectionSettings::convertedTo(const QString &targetUnit) const
{
    if (isMicrometres(unit) == isMicrometres(targetUnit)) {
        InspectionSettings same = *this;
        same.unit = targetUnit;
        return same;
    }
    // Going to micrometres multiplies by umPerMil, and going to mils divides by it.
    const double factor = isMicrometres(targetUnit) ? umPerMil : 1 / umPerMil;
    InspectionSettings converted = *this;
    converted.unit = targetUnit;
    converted.ndft = ndft * factor;
    converted.minimum = minimum * factor;
    converted.maximum = maximum * factor;
    converted.roughness = roughness * factor;
    return converted;
}

// Over-range readings carry no steps. "OL" is outside only when there is a high limit, and "-OL"
// only when there is a low limit.
bool ReadingLimits::isOutside(const DmmData *reading) const
{
    if (reading->overRange() != 0)
        return reading->overRange() > 0 ? hasHigh : hasLow;
    return isOutside(Thickness::ofReading(reading));
}

ReadingLimits InspectionSettings::readingLimits() const
{
    ReadingLimits limits;
    // SSPC-PA 2 judges spot means, not single readings, so it returns limits with neither side
    // active.
    if (ruleSet == RuleSet::SspcPa2)
        return limits;
    const qint64 shift = Thickness::fromValue(correction(), unit);
    limits.hasLow = hasMinimum;
    limits.low = Thickness::fromValue(minimum, unit);
    limits.hasHigh = hasMaximum;
    // Both limits are raised by the roughness correction, because raw readings are compared
    // against them. The low limit gets the same shift after the rule-set floor is applied.
    limits.high = Thickness::fromValue(maximum, unit) + shift;
    // ISO 19840 accepts readings down to 80 % of NDFT, IMO PSPC down to
    // 90 %: a whole number of steps is at least 4/5 of the NDFT when it is at
    // least that fraction rounded up.
    const bool iso = ruleSet == RuleSet::Iso19840;
    const qint64 nominal = Thickness::fromValue(ndft, unit);
    if (nominal > 0 && (iso || ruleSet == RuleSet::ImoPspc)) {
        // Worked example: an NDFT of 1001 steps under ISO gives 4004/5 = 800.8, rounded up to 801.
        // A reading of 800 steps is below 80 %, and 801 is not. When a minimum is also set, the
        // higher of the two values wins.
        const qint64 low = qint64(Thickness::divide(qint64(iso ? 4 : 9) * nominal, iso ? 5 : 10, Thickness::Rounding::Up));
        limits.low = hasMinimum ? qMax(limits.low, low) : low;
        limits.hasLow = true;
    }
    // When hasLow is still false this changes a value that isOutside() never reads.
    limits.low += shift;
    return limits;
}

QString InspectionSettings::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("project"), job.project);
    object.insert(QStringLiteral("structure"), job.structure);
    object.insert(QStringLiteral("area"), job.area);
    object.insert(QStringLiteral("inspector"), job.inspector);
    object.insert(QStringLiteral("gauge"), job.gauge);
    object.insert(QStringLiteral("notes"), job.notes);
    object.insert(QStringLiteral("unit"), unit);
    object.insert(QStringLiteral("ndft"), ndft);
    // fromJson() treats the presence of the key as the flag, so an unset minimum or maximum must
    // be left out of the text entirely.
    if (hasMinimum)
        object.insert(QStringLiteral("minimum"), minimum);
    if (hasMaximum)
        object.insert(QStringLiteral("maximum"), maximum);
    object.insert(QStringLiteral("ruleSet"), int(ruleSet));
    object.insert(QStringLiteral("roughness"), roughness);
    object.insert(QStringLiteral("spotSize"), spotSize);
    // Written only when set, so that the text of settings without them stays as it was.
    if (areaSize > 0)
        object.insert(QStringLiteral("areaSize"), areaSize);
    // Settings of earlier releases had the area in the unit that goes with
    // `unit`; only another one is written.
    if (areaSize > 0 && areaUnit != areaUnitFor(unit))
        object.insert(QStringLiteral("areaUnit"), areaUnit);
    if (!coat.isEmpty())
        object.insert(QStringLiteral("coat"), coat);
    if (requiredReadings > 0)
        object.insert(QStringLiteral("requiredReadings"), requiredReadings);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

InspectionSettings InspectionSettings::fromJson(const QString &text)
{
    InspectionSettings settings;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    settings.job.project = object.value(QLatin1String("project")).toString();
    settings.job.structure = object.value(QLatin1String("structure")).toString();
    settings.job.area = object.value(QLatin1String("area")).toString();
    settings.job.inspector = object.value(QLatin1String("inspector")).toString();
    settings.job.gauge = object.value(QLatin1String("gauge")).toString();
    settings.job.notes = object.value(QLatin1String("notes")).toString();
    // A missing unit keeps the default "um".
    settings.unit = object.value(QLatin1String("unit")).toString(settings.unit);
    settings.ndft = qMax(0.0, readNumber(object, "ndft", 0));
    // The flag comes from whether the key exists, even when its value is not a number. In that
    // case the value falls back to 0.
    settings.hasMinimum = object.contains(QLatin1String("minimum"));
    settings.minimum = readNumber(object, "minimum", 0);
    settings.hasMaximum = object.contains(QLatin1String("maximum"));
    settings.maximum = readNumber(object, "maximum", 0);
    const int ruleSet = object.value(QLatin1String("ruleSet")).toInt();
    // An out-of-range or missing rule set number leaves the default LimitsOnly.
    if (ruleSet >= int(RuleSet::LimitsOnly) && ruleSet <= int(RuleSet::SspcPa2))
        settings.ruleSet = RuleSet(ruleSet);
    settings.roughness = qMax(0.0, readNumber(object, "roughness", 0));
    // The spot size is never below minimumSpotSize. A missing value keeps the default of 3.
    settings.spotSize = qMax(minimumSpotSize, object.value(QLatin1String("spotSize")).toInt(settings.spotSize));
    settings.areaSize = qMax(0.0, readNumber(object, "areaSize", 0));
    const QString areaUnit = object.value(QLatin1String("areaUnit")).toString();
    // Any area unit other than the two known ones, including a missing one, falls back to the unit
    // that goes with the thickness unit. This matches toJson(), which leaves out exactly that
    // unit.
    settings.areaUnit = areaUnit == squareFeet() || areaUnit == squareMetres() ? areaUnit : areaUnitFor(settings.unit);
    settings.coat = object.value(QLatin1String("coat")).toString();
    settings.requiredReadings = qMax(0, object.value(QLatin1String("requiredReadings")).toInt());
    return settings;
}

// Doubles are compared exactly. The area unit counts only when an area is set, so two settings
// without an area are equal whatever areaUnit each holds.
bool InspectionSettings::operator==(const InspectionSettings &other) const
{
    return job == other.job && unit == other.unit && ndft == other.ndft && hasMinimum == other.hasMinimum
           && minimum == other.minimum && hasMaximum == other.hasMaximum && maximum == other.maximum
           && ruleSet == other.ruleSet && roughness == other.roughness && spotSize == other.spotSize
           && areaSize == other.areaSize && (areaSize <= 0 || areaUnit == other.areaUnit) && coat == other.coat
           && requiredReadings == other.requiredReadings;
}

QString ruleSetName(RuleSet ruleSet)
{
    switch (ruleSet) {
    case RuleSet::Iso19840:
        return QStringLiteral("ISO 19840");
    case RuleSet::ImoPspc:
        return QStringLiteral("IMO PSPC 90/10");
    case RuleSet::SspcPa2:
        return QStringLiteral("SSPC-PA 2");
    case RuleSet::LimitsOnly:
        break;
    }
    // Standard names stay untranslated; only "Limits only" is translated, and any value outside
    // the switch also ends up here.
    return QCoreApplication::translate("InspectionSettings", "Limits only");
}

QList<ChartReference> referenceLines(const InspectionSettings &settings)
{
    const int decimals = decimalsFor(settings.unit);
    const double shift = settings.correction();
    // The label shows the value as entered, and the correction is added as a separate note. Worked
    // example: NDFT 200 with roughness 25 under ISO 19840 is drawn at 225 and labelled "NDFT 200 +
    // roughness 25".
    auto label = [&](const char *name, double value) {
        QString text = QStringLiteral("%1 %2").arg(QCoreApplication::translate("InspectionSettings", name),
                                                   QString::number(value, 'f', decimals));
        if (shift > 0)
            text += QCoreApplication::translate("InspectionSettings", " + roughness %1")
                        .arg(QString::number(shift, 'f', decimals));
        return text;
    };
    QList<ChartReference> lines;
    // The lines come in the order NDFT, minimum, maximum, and each appears only when it is set.
    if (settings.ndft > 0)
        lines << ChartReference{settings.ndft + shift, label("NDFT", settings.ndft), QColor(0x00, 0x89, 0x7b)};
    if (settings.hasMinimum)
        lines << ChartReference{settings.minimum + shift, label("Min", settings.minimum), QColor(0x8e, 0x24, 0xaa)};
    if (settings.hasMaximum)
        lines << ChartReference{settings.maximum + shift, label("Max", settings.maximum), QColor(0xc6, 0x28, 0x28)};
    return lines;
}

QList<ChartReference> histogramMarks(const InspectionSettings &settings)
{
    QList<ChartReference> marks = referenceLines(settings);
    if (settings.ndft > 0) {
        // Where the readings are judged: with the roughness correction added,
        // as the other lines.
        const double value = settings.ndft * 80 / 100;
        const QString label = QStringLiteral("%1 %2").arg(QCoreApplication::translate("InspectionSettings", "80 % NDFT"),
                                                          QString::number(value, 'f', decimalsFor(settings.unit)));
        // Index 1 puts this mark right after the NDFT line, which is always first when ndft > 0.
        // Worked example: NDFT 200 gives a mark labelled 160, drawn at 160 plus the correction.
        // Unlike the other lines, its label has no roughness note.
        marks.insert(1, ChartReference{value + settings.correction(), label, QColor(0x00, 0x89, 0x7b).lighter(140)});
    }
    return marks;
}

QString areaUnitFor(const QString &unit)
{
    return isMicrometres(unit) ? InspectionSettings::squareMetres() : InspectionSettings::squareFeet();
}
