#include "samplingplan.h"

#include <QCoreApplication>

namespace {
// Area sizes are taken in tenths of their unit, as entered, so that every
// boundary below is decided in integers.
qint64 ceilDiv(qint64 a, qint64 b)
{
    return (a + b - 1) / b;
}

// Bounded far above any real area, so that the arithmetic below stays inside
// 64 bits whatever a stored setting holds.
qint64 tenthsOf(const InspectionSettings &settings)
{
    return qRound64(qBound(0.0, settings.areaSize, 1e9) * 10);
}

bool isMetric(const InspectionSettings &settings)
{
    return settings.areaUnit != InspectionSettings::squareFeet();
}

// SSPC-PA 2 (measurement of dry coating thickness with magnetic gauges),
// section on the number of measurements: an area is 10 m² (100 ft²),
// measured with 5 spots. A structure under 30 m² (300 ft²) has every area
// measured; from 30 to 100 m² (300 to 1000 ft²) three areas; above that,
// three areas in the first 100 m² (1000 ft²) and one more for each further
// 100 m² (1000 ft²) or part of it.
SamplingPlan sspcPa2(qint64 tenths, bool metric, const InspectionSettings &settings)
{
    const qint64 scale = metric ? 1 : 10; // the feet thresholds are ten times the metre ones
    const qint64 area = 100 * scale, small = 300 * scale, first = 1000 * scale;
    SamplingPlan plan;
    plan.spotSize = settings.spotSize;
    if (tenths < small)
        plan.areas = int(ceilDiv(tenths, area));
    else if (tenths <= first)
        plan.areas = 3;
    else
        plan.areas = int(3 + ceilDiv(tenths - first, first));
    plan.readings = plan.areas * SamplingPlan::spotsPerArea * plan.spotSize;
    return plan;
}

// IMO PSPC (performance standard for protective coatings), annex on dry film
// thickness: one reading per 5 m² of flat surface. An area in ft² is taken
// as 0.09290304 m² per ft², exactly.
SamplingPlan imoPspc(qint64 tenths, bool metric, const InspectionSettings &)
{
    SamplingPlan plan;
    plan.readings = int(metric ? ceilDiv(tenths, 50) : ceilDiv(tenths * 9290304, qint64(5000000000)));
    return plan;
}

// ISO 19840, the table of the number of readings by the size of the
// inspection area: up to 1 m² 5, up to 3 m² 10, up to 10 m² 15, up to 30 m²
// 20, up to 100 m² 30, and 10 more for every further 100 m² or part of it.
// An area in ft² is taken as 0.09290304 m² per ft², exactly: the area is
// compared in billionths of a square metre.
int iso19840Table(qint64 tenths, bool metric)
{
    const qint64 perSquareMetre = 1000000000;
    const qint64 area = tenths * (metric ? 100000000 : 9290304);
    const struct {
        qint64 upTo;
        int readings;
    } rows[] = {{1, 5}, {3, 10}, {10, 15}, {30, 20}, {100, 30}};
    for (const auto &row : rows) {
        if (area <= row.upTo * perSquareMetre)
            return row.readings;
    }
    const qint64 hundred = 100 * perSquareMetre;
    return int(30 + 10 * ceilDiv(area - hundred, hundred));
}

// The table's count unless the inspector entered another one for the area.
SamplingPlan iso19840(qint64 tenths, bool metric, const InspectionSettings &settings)
{
    SamplingPlan plan;
    plan.table = iso19840Table(tenths, metric);
    plan.entered = settings.requiredReadings > 0;
    plan.readings = plan.entered ? settings.requiredReadings : plan.table;
    return plan;
}

struct PlanSource
{
    RuleSet ruleSet;
    SamplingPlan (*plan)(qint64 tenths, bool metric, const InspectionSettings &settings);
};

const PlanSource plans[] = {
    {RuleSet::SspcPa2, sspcPa2},
    {RuleSet::ImoPspc, imoPspc},
    {RuleSet::Iso19840, iso19840},
};

QString tr(const char *text)
{
    return QCoreApplication::translate("SamplingPlan", text);
}

QString counted(int n, const char *one, const char *many)
{
    return n == 1 ? tr(one) : tr(many).arg(n);
}
}

int SamplingPlan::tableReadings(const InspectionSettings &settings)
{
    const qint64 tenths = tenthsOf(settings);
    if (tenths <= 0 || settings.ruleSet != RuleSet::Iso19840)
        return 0;
    return iso19840Table(tenths, isMetric(settings));
}

SamplingPlan SamplingPlan::of(const InspectionSettings &settings)
{
    const qint64 tenths = tenthsOf(settings);
    if (tenths <= 0 || !settings.hasRequirements())
        return {};
    for (const PlanSource &source : plans) {
        if (source.ruleSet == settings.ruleSet)
            return source.plan(tenths, isMetric(settings), settings);
    }
    return {};
}

bool SamplingPlan::isMet(int readingsTaken, int completeSpots) const
{
    return readingsTaken >= readings && (areas == 0 || completeSpots >= areas * spotsPerArea);
}

QString SamplingPlan::progressText(int readingsTaken, int completeSpots) const
{
    if (!isActive())
        return {};
    QString text = tr("%1 of %2 readings").arg(readingsTaken).arg(readings);
    if (areas > 0) {
        const int area = qMin(completeSpots / spotsPerArea + 1, areas);
        const int spots = qMin(completeSpots - (area - 1) * spotsPerArea, spotsPerArea);
        text += QStringLiteral(", ")
                + tr("%1 of %2 spots in area %3 of %4").arg(spots).arg(spotsPerArea).arg(area).arg(areas);
    }
    return text;
}

QString SamplingPlan::missingText(int readingsTaken, int completeSpots) const
{
    if (!isActive() || isMet(readingsTaken, completeSpots))
        return {};
    QStringList missing;
    if (readingsTaken < readings)
        missing << counted(readings - readingsTaken, QT_TRANSLATE_NOOP("SamplingPlan", "1 reading"),
                           QT_TRANSLATE_NOOP("SamplingPlan", "%1 readings"));
    if (areas > 0 && completeSpots < areas * spotsPerArea)
        missing << counted(areas * spotsPerArea - completeSpots, QT_TRANSLATE_NOOP("SamplingPlan", "1 spot"),
                           QT_TRANSLATE_NOOP("SamplingPlan", "%1 spots"));
    return tr("%1 missing").arg(missing.join(QStringLiteral(", ")));
}
