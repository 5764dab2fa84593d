#include "inspectionsummary.h"

#include "inspectionstatistics.h"
#include "inspectionverdict.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionSummary", text);
}
}

QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionStatistics &s)
{
    const InspectionSettings &target = s.settings();
    const int decimals = decimalsFor(target.unit);
    auto figure = [decimals](double value) { return QVariant(QString::number(value, 'f', decimals).toDouble()); };
    auto optional = [&figure](bool has, double value) { return has ? figure(value) : QVariant(QString()); };
    auto share = [&s](int part) { return QVariant(s.percent(part)); };
    const bool any = s.count() > 0;

    QVector<QVariantList> rows{
        {tr("Item"), itemName},
        {tr("Project"), target.job.project},
        {tr("Structure"), target.job.structure},
        {tr("Area / location"), target.job.area},
        {tr("Inspector"), target.job.inspector},
        {tr("Gauge"), target.job.gauge},
        {tr("Notes"), target.job.notes},
        {},
        {tr("Unit"), target.unit},
        {tr("Rule set"), ruleSetName(target.ruleSet)},
        {tr("NDFT"), optional(target.ndft > 0, target.ndft)},
        {tr("Minimum"), optional(target.hasMinimum, target.minimum)},
        {tr("Maximum"), optional(target.hasMaximum, target.maximum)}};
    if (target.ruleSet == RuleSet::Iso19840)
        rows << QVariantList{tr("Roughness correction"), figure(target.roughness)};
    if (target.ruleSet == RuleSet::SspcPa2)
        rows << QVariantList{tr("Readings per spot"), target.spotSize};
    rows << QVariantList{} << QVariantList{tr("Statistic"), tr("Value"), tr("Per cent")}
         << QVariantList{tr("Readings"), s.total()} << QVariantList{tr("Over range"), s.overRangeCount()}
         << QVariantList{tr("Mean"), optional(any, s.mean())};
    if (target.correction() > 0)
        rows << QVariantList{tr("Mean before the roughness correction"), optional(any, s.rawMean())};
    rows << QVariantList{tr("Standard deviation"), s.count() > 1 ? QVariant(s.standardDeviation()) : QVariant(QString())}
         << QVariantList{tr("Coefficient of variation (%)"), s.count() > 1 ? QVariant(s.variation()) : QVariant(QString())}
         << QVariantList{tr("Minimum"), optional(any, s.minimum())}
         << QVariantList{tr("Maximum"), optional(any, s.maximum())}
         << QVariantList{tr("Range"), optional(any, s.range())};
    if (target.ndft > 0)
        rows << QVariantList{tr("Below NDFT"), s.belowNdft(), share(s.belowNdft())}
             << QVariantList{tr("Below 80 % of NDFT"), s.below80(), share(s.below80())}
             << QVariantList{tr("Below 90 % of NDFT"), s.below90(), share(s.below90())};
    if (target.hasMaximum)
        rows << QVariantList{tr("Above maximum"), s.aboveMaximum(), share(s.aboveMaximum())};

    const InspectionVerdict verdict = InspectionRules::judge(s);
    rows << QVariantList{} << QVariantList{tr("Verdict"), verdict.outcomeText()}
         << QVariantList{tr("Rule"), tr("Measured"), tr("Required"), tr("Result")};
    for (const RuleResult &rule : verdict.rules)
        rows << QVariantList{rule.rule, rule.measured, rule.required, InspectionRules::resultText(rule)};
    for (const QString &note : verdict.notes)
        rows << QVariantList{note};
    if (!StatisticsTexts(s).basis.isEmpty())
        rows << QVariantList{StatisticsTexts(s).basis};
    if (target.ruleSet == RuleSet::SspcPa2 && !s.spots().isEmpty()) {
        rows << QVariantList{} << QVariantList{tr("Spot"), tr("Readings"), tr("Mean"), tr("Result")};
        const int size = target.spotSize;
        for (int i = 0; i < s.spots().size(); ++i) {
            const InspectionStatistics::Spot &spot = s.spots().at(i);
            const QString numbers = QStringLiteral("%1–%2").arg(i * size + 1).arg((i + 1) * size);
            rows << QVariantList{i + 1, numbers, spot.overRange ? QVariant(QStringLiteral("OL")) : figure(s.spotMean(spot)),
                                 InspectionRules::resultText(spot.passed)};
        }
    }
    return rows;
}
