#include "inspectionverdict.h"

#include "inspectionstatistics.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionRules", text);
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString percentText(double value)
{
    return QStringLiteral("%1 %").arg(QString::number(value, 'f', 1));
}

// A count with its share of the in-range readings.
QString shareText(const InspectionStatistics &s, int count)
{
    return QStringLiteral("%1 (%2)").arg(count).arg(percentText(s.percent(count)));
}

// "at most" / "at least" figures for the readings counted by a rule.
RuleResult countRule(const QString &rule, const InspectionStatistics &s, int count, const QString &required,
                     bool passed)
{
    return {rule, shareText(s, count), required, passed};
}

// A rule that no reading of `count` lies below `limit`.
RuleResult noneBelow(const QString &rule, const InspectionStatistics &s, int count, double limit, int decimals)
{
    return countRule(rule, s, count, tr("none below %1").arg(number(limit, decimals)), count == 0);
}

RuleResult noneAbove(const InspectionStatistics &s, double maximum, int decimals)
{
    return countRule(tr("Readings above the maximum"), s, s.aboveMaximum(),
                     tr("none above %1").arg(number(maximum, decimals)), s.aboveMaximum() == 0);
}
}

QString InspectionVerdict::outcomeText() const
{
    switch (outcome) {
    case Pass:
        return QStringLiteral("PASS");
    case Fail:
        return QStringLiteral("FAIL");
    case None:
        break;
    }
    return QStringLiteral("—");
}

namespace {
// The four rule sets as plain functions of the running statistics, whose
// settings are in the statistics' unit; decimals format thicknesses.
QList<RuleResult> limitsOnly(const InspectionStatistics &s, int decimals)
{
    const InspectionSettings &target = s.settings();
    QList<RuleResult> rules;
    if (target.hasMinimum)
        rules << noneBelow(tr("Readings below the minimum"), s, s.belowMinimum(), target.minimum, decimals);
    if (target.hasMaximum)
        rules << noneAbove(s, target.maximum, decimals);
    return rules;
}

QList<RuleResult> iso19840(const InspectionStatistics &s, int decimals)
{
    const InspectionSettings &target = s.settings();
    QList<RuleResult> rules;
    if (target.ndft <= 0)
        return rules;
    const double mean = s.mean() - target.correction();
    const int band = s.belowNdft() - s.below80();
    rules << RuleResult{tr("Mean"), number(mean, decimals), tr("at least %1").arg(number(target.ndft, decimals)),
                        mean >= target.ndft};
    rules << noneBelow(tr("Readings below 80 % of NDFT"), s, s.below80(), target.percentOfNdft(80), decimals);
    // band <= 20 % of n, in whole numbers so that exactly 20 % passes
    rules << countRule(tr("Readings from 80 % to below 100 % of NDFT"), s, band, tr("at most 20 %"),
                       5 * qint64(band) <= s.count());
    if (target.hasMaximum)
        rules << noneAbove(s, target.maximum, decimals);
    return rules;
}

QList<RuleResult> imoPspc(const InspectionStatistics &s, int decimals)
{
    const InspectionSettings &target = s.settings();
    QList<RuleResult> rules;
    if (target.ndft <= 0)
        return rules;
    const int atLeastNdft = s.count() - s.belowNdft();
    rules << countRule(tr("Readings at or above NDFT"), s, atLeastNdft, tr("at least 90 %"),
                       10 * qint64(atLeastNdft) >= 9 * qint64(s.count()));
    rules << noneBelow(tr("Readings below 90 % of NDFT"), s, s.below90(), target.percentOfNdft(90), decimals);
    if (target.hasMaximum)
        rules << noneAbove(s, target.maximum, decimals);
    return rules;
}

QList<RuleResult> sspcPa2(const InspectionStatistics &s, int decimals)
{
    QList<RuleResult> rules;
    const ReadingLimits spot = s.spotLimits();
    const ReadingLimits area = s.areaLimits();
    if (!area.isActive())
        return rules;
    auto rangeText = [decimals](const ReadingLimits &limits) {
        if (!limits.hasHigh)
            return tr("at least %1").arg(number(limits.low, decimals));
        if (!limits.hasLow)
            return tr("at most %1").arg(number(limits.high, decimals));
        return QStringLiteral("%1 – %2").arg(number(limits.low, decimals), number(limits.high, decimals));
    };
    const int spots = s.spotMeans().size();
    QString measured = tr("%1 of %2 outside").arg(s.failingSpots()).arg(spots);
    if (s.pendingSpotReadings() > 0)
        measured += tr("; last spot incomplete (%1 of %2)").arg(s.pendingSpotReadings()).arg(s.settings().spotSize);
    rules << RuleResult{tr("Spot means"), measured, rangeText(spot), spots > 0 && s.failingSpots() == 0};
    rules << RuleResult{tr("Area mean"), spots > 0 ? number(s.areaMean(), decimals) : tr("no complete spot"),
                        rangeText(area), spots > 0 && !area.isOutside(s.areaMean())};
    return rules;
}

}

InspectionVerdict InspectionRules::judge(const InspectionStatistics &s)
{
    const int decimals = decimalsFor(s.settings().unit);
    InspectionVerdict verdict;
    switch (s.settings().ruleSet) {
    case RuleSet::LimitsOnly:
        verdict.rules = limitsOnly(s, decimals);
        break;
    case RuleSet::Iso19840:
        verdict.rules = iso19840(s, decimals);
        break;
    case RuleSet::ImoPspc:
        verdict.rules = imoPspc(s, decimals);
        break;
    case RuleSet::SspcPa2:
        verdict.rules = sspcPa2(s, decimals);
        break;
    }
    if (verdict.rules.isEmpty() || s.count() == 0)
        return verdict;
    verdict.outcome = InspectionVerdict::Pass;
    for (const RuleResult &rule : verdict.rules) {
        if (!rule.passed)
            verdict.outcome = InspectionVerdict::Fail;
    }
    return verdict;
}

QString InspectionRules::resultText(bool passed)
{
    return passed ? tr("pass") : tr("fail");
}

StatisticsTexts::StatisticsTexts(const InspectionStatistics &s)
{
    const QString none = QStringLiteral("—");
    const int decimals = decimalsFor(s.settings().unit);
    const bool any = s.count() > 0;
    const bool spread = s.count() > 1;
    auto thickness = [&](double value) { return any ? number(value, decimals) : none; };
    auto share = [&](bool applies, int part) { return applies ? shareText(s, part) : none; };
    const bool ndft = s.settings().ndft > 0;
    count = QString::number(s.count());
    overRange = QString::number(s.overRangeCount());
    mean = thickness(s.mean());
    deviation = spread ? number(s.standardDeviation(), decimals + 1) : none;
    variation = spread ? percentText(s.variation()) : none;
    minimum = thickness(s.minimum());
    maximum = thickness(s.maximum());
    range = thickness(s.range());
    belowNdft = share(ndft, s.belowNdft());
    below80 = share(ndft, s.below80());
    below90 = share(ndft, s.below90());
    aboveMaximum = share(s.settings().hasMaximum, s.aboveMaximum());
}
