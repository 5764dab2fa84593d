#include "inspectionverdict.h"

#include "inspectionstatistics.h"

#include <QCoreApplication>

#include <algorithm>

using Thickness::Wide;

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionRules", text);
}

enum class Comparison { AtLeast, AtMost, LessThan };

bool holds(Comparison comparison, Wide measured, Wide limit)
{
    switch (comparison) {
    case Comparison::AtLeast:
        return measured >= limit;
    case Comparison::AtMost:
        return measured <= limit;
    case Comparison::LessThan:
        break;
    }
    return measured < limit;
}

// The places at which num / den is written exactly, or two more than the
// unit's where it never ends (a limit converted from the other unit).
int exactPlaces(Wide num, Wide den, int decimals)
{
    for (int places = decimals; places < decimals + 3; ++places) {
        if (num * Thickness::power10(places) % den == 0)
            return places;
    }
    return decimals + 2;
}

// Thicknesses of the statistics in their unit, as "250.0 µm".
class Writer
{
public:
    explicit Writer(const InspectionStatistics &s)
        : unit(s.settings().unit)
        , per(Thickness::perUnit(unit))
        , decimals(decimalsFor(unit))
    {
    }

    QString thickness(Wide num, Wide den, int places) const
    {
        return QStringLiteral("%1 %2").arg(Thickness::text(num, den, unit, places), Thickness::unitText(unit));
    }
    // A limit of single readings, written exactly where it ends.
    QString limit(Wide num, Wide den) const { return thickness(num, den, exactPlaces(num, den * per, decimals)); }

    // A measured thickness beside its limit, with the places at which the
    // two compare as the rule decided.
    QPair<QString, QString> compared(Wide num, Wide den, Wide limitNum, Wide limitDen, Comparison comparison,
                                     bool passed) const
    {
        const int places = Thickness::agreeingDecimals(exactPlaces(limitNum, limitDen * per, decimals), [&](int p) {
            return holds(comparison, Thickness::scaled(num, den * per, p),
                         Thickness::scaled(limitNum, limitDen * per, p))
                   == passed;
        });
        return {thickness(num, den, places), thickness(limitNum, limitDen, places)};
    }

    QString unit;
    Wide per;
    int decimals;
};

// A count with its share of all readings taken, the share written so that
// it compares with `percent` as the rule decided.
QString shareText(const InspectionStatistics &s, int count, Comparison comparison, int percent, bool passed)
{
    if (s.total() == 0)
        return QStringLiteral("—");
    const int total = s.total();
    const int places = Thickness::agreeingDecimals(1, [&](int p) {
        return holds(comparison, Thickness::scaled(100 * Wide(count), total, p), percent * Thickness::power10(p))
               == passed;
    });
    return QStringLiteral("%1 (%2 %)").arg(count).arg(Thickness::decimalText(100 * Wide(count), total, places));
}

// A share as the statistics show it: never "0.0 %" for some readings nor
// "100.0 %" short of all of them.
QString plainShare(const InspectionStatistics &s, int count)
{
    if (s.total() == 0)
        return QStringLiteral("—");
    const int total = s.total();
    const int places = Thickness::agreeingDecimals(1, [&](int p) {
        const Wide shown = Thickness::scaled(100 * Wide(count), total, p);
        return (shown == 0) == (count == 0) && (shown == 100 * Thickness::power10(p)) == (count == total);
    });
    return QStringLiteral("%1 (%2 %)").arg(count).arg(Thickness::decimalText(100 * Wide(count), total, places));
}

// A rule that no judged reading lies below (or above) a limit of num / den
// steps.
RuleResult noneBeyond(const InspectionStatistics &s, const QString &rule, int count, Wide num, Wide den, bool below)
{
    const Writer write(s);
    const bool passed = count == 0;
    const QString required = below ? tr("none below %1") : tr("none above %1");
    return {rule, shareText(s, count, Comparison::AtMost, 0, passed), required.arg(write.limit(num, den)), passed,
            s.judgedCount() > 0, !passed};
}

// "at least 90 % (9 of 10)", or the share alone while nothing is taken.
QString sharePart(const QString &share, const QString &counted, int total)
{
    return total > 0 ? QStringLiteral("%1 (%2)").arg(share, counted) : share;
}

RuleResult minimumRule(const InspectionStatistics &s)
{
    return noneBeyond(s, tr("Readings below the minimum"), s.belowMinimum(), s.required().minimum, 1, true);
}

RuleResult maximumRule(const InspectionStatistics &s)
{
    return noneBeyond(s, tr("Readings above the maximum"), s.aboveMaximum(), s.required().maximum, 1, false);
}

// The four rule sets as plain functions of the running statistics.
QList<RuleResult> limitsOnly(const InspectionStatistics &s)
{
    QList<RuleResult> rules;
    if (s.required().hasMinimum)
        rules << minimumRule(s);
    if (s.required().hasMaximum)
        rules << maximumRule(s);
    return rules;
}

QList<RuleResult> iso19840(const InspectionStatistics &s)
{
    const RequiredSteps &r = s.required();
    QList<RuleResult> rules;
    if (r.ndft <= 0)
        return rules;
    const Writer write(s);
    const bool any = s.count() > 0;
    // mean >= NDFT as sum >= n x NDFT
    const bool meanPasses = s.judgedSum() >= Wide(s.count()) * r.ndft;
    const auto mean = write.compared(s.judgedSum(), qMax(1, s.count()), r.ndft, 1, Comparison::AtLeast, meanPasses);
    rules << RuleResult{tr("Mean"), any ? mean.first : QStringLiteral("—"),
                        tr("at least %1").arg(any ? mean.second : write.limit(r.ndft, 1)), meanPasses, any};
    rules << noneBeyond(s, tr("Readings below 80 % of NDFT"), s.below80(), 4 * Wide(r.ndft), 5, true);
    // Fewer than 20 % of all readings from 80 % up to the NDFT: 5 x band < total.
    const int band = s.belowNdft() - s.below80();
    const bool bandPasses = 5 * qint64(band) < s.total();
    const int allowed = qMax(0, (s.total() - 1) / 5);
    rules << RuleResult{tr("Readings from 80 % to below 100 % of NDFT"),
                        shareText(s, band, Comparison::LessThan, 20, bandPasses),
                        sharePart(tr("less than 20 %"), tr("at most %1 of %2").arg(allowed).arg(s.total()), s.total()),
                        bandPasses, s.judgedCount() > 0};
    if (r.hasMinimum)
        rules << minimumRule(s);
    if (r.hasMaximum)
        rules << maximumRule(s);
    return rules;
}

QList<RuleResult> imoPspc(const InspectionStatistics &s)
{
    const RequiredSteps &r = s.required();
    QList<RuleResult> rules;
    if (r.ndft <= 0)
        return rules;
    // At least 90 % of all readings at or above the NDFT: 10 x those >= 9 x total.
    const int atLeastNdft = s.atLeastNdft();
    const bool passes = 10 * qint64(atLeastNdft) >= 9 * qint64(s.total());
    const int needed = int((9 * qint64(s.total()) + 9) / 10);
    rules << RuleResult{tr("Readings at or above NDFT"), shareText(s, atLeastNdft, Comparison::AtLeast, 90, passes),
                        sharePart(tr("at least 90 %"), tr("%1 of %2").arg(needed).arg(s.total()), s.total()), passes,
                        s.judgedCount() > 0};
    rules << noneBeyond(s, tr("Readings below 90 % of NDFT"), s.below90(), 9 * Wide(r.ndft), 10, true);
    if (r.hasMinimum)
        rules << minimumRule(s);
    if (r.hasMaximum)
        rules << maximumRule(s);
    return rules;
}

QList<RuleResult> sspcPa2(const InspectionStatistics &s, QStringList &notes)
{
    const RequiredSteps &r = s.required();
    QList<RuleResult> rules;
    if (!r.hasAreaLow() && !r.hasMaximum)
        return rules;
    const Writer write(s);
    const int k = s.settings().spotSize;
    // A range of num / den steps from its low to its high end, each where set.
    auto rangeText = [&](const QString &low, const QString &high) {
        if (!r.hasMaximum)
            return tr("at least %1").arg(low);
        if (!r.hasAreaLow())
            return tr("at most %1").arg(high);
        return QStringLiteral("%1 – %2").arg(low, high);
    };
    const int spots = s.spots().size();
    QString measured = tr("%1 of %2 outside").arg(s.failingSpots()).arg(spots);
    if (s.overRangeSpots() > 0)
        measured += tr(" (%1 over range)").arg(s.overRangeSpots());
    rules << RuleResult{tr("Spot means"), measured,
                        rangeText(write.limit(4 * Wide(r.areaLow()), 5), write.limit(6 * Wide(r.maximum), 5)),
                        spots > 0 && s.failingSpots() == 0, spots > 0, s.failingSpots() > 0};

    // A mean of sum / readings steps against the area's range, written at
    // the places where it shows the result decided in whole steps.
    auto areaRule = [&](const QString &name, Wide sum, int measuredSpots, bool passes, bool complete) {
        const Wide readings = qMax(Wide(1), Wide(measuredSpots) * k);
        // With no spot measured there is no figure to agree with.
        const int places = measuredSpots == 0 ? write.decimals : Thickness::agreeingDecimals(write.decimals, [&](int p) {
            const Wide mean = Thickness::scaled(sum, readings * write.per, p);
            const bool looks = (!r.hasAreaLow() || mean >= Thickness::scaled(r.areaLow(), write.per, p))
                               && (!r.hasMaximum || mean <= Thickness::scaled(r.maximum, write.per, p));
            return looks == passes;
        });
        return RuleResult{name, measuredSpots > 0 ? write.thickness(sum, readings, places) : tr("no spot measured"),
                          rangeText(write.thickness(r.areaLow(), 1, places), write.thickness(r.maximum, 1, places)),
                          passes, measuredSpots > 0, complete && !passes};
    };
    // Each 5 complete spots are an area judged on its own mean; before the
    // first 5, the spots there are make the one area. Past a few areas, one
    // line counts the failing ones.
    const QVector<InspectionStatistics::Area> &areas = s.areas();
    const int perArea = InspectionStatistics::spotsPerArea;
    // The standard's own term, named with the standard, so that these lines
    // cannot be read as an item called "Area 1".
    const QString area = tr("PA 2 area");
    const int linesOfAreas = 10;
    if (areas.isEmpty())
        rules << areaRule(tr("%1 mean").arg(area), s.areaSum(), s.measuredSpots(), s.areaPasses(), false);
    else if (areas.size() > linesOfAreas)
        rules << RuleResult{tr("%1 means (%2 spots each)").arg(area).arg(perArea),
                            tr("%1 of %2 outside").arg(s.failingAreas()).arg(areas.size()),
                            rangeText(write.limit(r.areaLow(), 1), write.limit(r.maximum, 1)),
                            s.failingAreas() == 0, true, s.failingAreas() > 0};
    else
        for (int a = 0; a < areas.size(); ++a)
            rules << areaRule(tr("%1 %2 mean").arg(area).arg(a + 1), areas.at(a).sum, areas.at(a).measuredSpots,
                              areas.at(a).passed, true);
    if (!areas.isEmpty() && spots % perArea > 0)
        notes << tr("%1 %2 incomplete: %3 of %4 spots, not judged yet")
                     .arg(area)
                     .arg(areas.size() + 1)
                     .arg(spots % perArea)
                     .arg(perArea);
    if (s.pendingSpotReadings() > 0)
        notes << tr("Spot %1 incomplete: %2 of %3 readings, not judged yet")
                     .arg(spots + 1)
                     .arg(s.pendingSpotReadings())
                     .arg(k);
    return rules;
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

bool InspectionVerdict::failedForGood() const
{
    return std::any_of(rules.cbegin(), rules.cend(),
                       [](const RuleResult &rule) { return rule.judged && !rule.passed && rule.settled; });
}

InspectionVerdict InspectionRules::judge(const InspectionStatistics &s)
{
    InspectionVerdict verdict;
    switch (s.settings().ruleSet) {
    case RuleSet::LimitsOnly:
        verdict.rules = limitsOnly(s);
        break;
    case RuleSet::Iso19840:
        verdict.rules = iso19840(s);
        break;
    case RuleSet::ImoPspc:
        verdict.rules = imoPspc(s);
        break;
    case RuleSet::SspcPa2:
        verdict.rules = sspcPa2(s, verdict.notes);
        break;
    }
    if (verdict.rules.isEmpty())
        return verdict;
    // The rules of an NDFT judge no upper end; the client reads that none
    // was set rather than wonder whether one was left out.
    const bool ndftBased = s.settings().ruleSet == RuleSet::Iso19840 || s.settings().ruleSet == RuleSet::ImoPspc;
    if (ndftBased && !s.required().hasMaximum)
        verdict.notes << tr("No maximum specified");
    const int low = s.overRangeLow();
    if (s.settings().ruleSet == RuleSet::SspcPa2 && low > 0)
        verdict.notes << (low == 1 ? tr("1 reading below the gauge's range (-OL): its spot has no mean and fails")
                                   : tr("%1 readings below the gauge's range (-OL): their spots have no mean and fail")
                                         .arg(low));
    else if (s.lowCountedBelow() == 1)
        verdict.notes << tr("1 reading below the gauge's range (-OL) counted below every lower limit");
    else if (s.lowCountedBelow() > 1)
        verdict.notes << tr("%1 readings below the gauge's range (-OL) counted below every lower limit").arg(low);
    const int unjudged = s.unjudgedCount();
    if (unjudged == 1)
        verdict.notes << tr("1 reading over range not judged");
    else if (unjudged > 1)
        verdict.notes << tr("%1 readings over range not judged").arg(unjudged);
    const int excluded = s.excludedCount();
    if (excluded == 1)
        verdict.notes << tr("1 reading excluded, not counted");
    else if (excluded > 1)
        verdict.notes << tr("%1 readings excluded, not counted").arg(excluded);
    if (s.required().correction > 0)
        verdict.notes << tr("Readings judged less the roughness correction of %1")
                             .arg(Writer(s).thickness(s.required().correction, 1, decimalsFor(s.settings().unit)));

    bool allJudged = true;
    for (const RuleResult &rule : verdict.rules) {
        if (rule.judged && !rule.passed)
            verdict.outcome = InspectionVerdict::Fail;
        allJudged = allJudged && rule.judged;
    }
    if (verdict.outcome == InspectionVerdict::None && allJudged)
        verdict.outcome = InspectionVerdict::Pass;
    return verdict;
}

QString InspectionRules::resultText(const RuleResult &rule)
{
    return rule.judged ? resultText(rule.passed) : QStringLiteral("—");
}

QString InspectionRules::resultText(bool passed)
{
    return passed ? tr("pass") : tr("fail");
}

QString InspectionRules::spotMeanText(const InspectionStatistics &s, int index)
{
    const InspectionStatistics::Spot &spot = s.spots().at(index);
    if (spot.overRange)
        return QStringLiteral("OL");
    const Writer write(s);
    const RequiredSteps &r = s.required();
    const Wide den = Wide(s.settings().spotSize) * write.per;
    const int places = Thickness::agreeingDecimals(write.decimals, [&](int p) {
        const Wide mean = Thickness::scaled(spot.sum, den, p);
        const bool looks = (!r.hasAreaLow() || mean >= Thickness::scaled(4 * Wide(r.areaLow()), 5 * write.per, p))
                           && (!r.hasMaximum || mean <= Thickness::scaled(6 * Wide(r.maximum), 5 * write.per, p));
        return looks == spot.passed;
    });
    return Thickness::decimalText(spot.sum, den, places);
}

QString InspectionRules::readingsText(int count)
{
    return count == 1 ? tr("1 reading") : tr("%1 readings").arg(count);
}

StatisticsTexts::StatisticsTexts(const InspectionStatistics &s)
{
    const QString none = QStringLiteral("—");
    const Writer write(s);
    const bool any = s.count() > 0;
    const bool spread = s.count() > 1;
    const qint64 correction = s.required().correction;
    auto steps = [&](qint64 value) { return any ? write.thickness(value, 1, write.decimals) : none; };
    auto share = [&](bool applies, int part) { return applies ? plainShare(s, part) : none; };
    const bool ndft = s.required().ndft > 0;
    count = QString::number(s.total());
    overRange = QString::number(s.overRangeCount());
    mean = any ? write.thickness(s.judgedSum(), s.count(), write.decimals) : none;
    deviation = spread ? QStringLiteral("%1 %2").arg(QString::number(s.standardDeviation(), 'f', write.decimals + 1),
                                                     Thickness::unitText(write.unit))
                       : none;
    variation = spread ? QStringLiteral("%1 %").arg(QString::number(s.variation(), 'f', 1)) : none;
    minimum = steps(s.lowestSteps());
    maximum = steps(s.highestSteps());
    range = steps(s.highestSteps() - s.lowestSteps());
    belowNdft = share(ndft, s.belowNdft());
    below80 = share(ndft, s.below80());
    below90 = share(ndft, s.below90());
    aboveMaximum = share(s.required().hasMaximum, s.aboveMaximum());
    // The maximum shown is of the readings in range: those above the gauge's
    // range are named, so that the two figures do not seem to disagree.
    if (s.required().hasMaximum && s.overRangeHigh() > 0)
        aboveMaximum = tr("%1, %2 over range").arg(aboveMaximum).arg(s.overRangeHigh());
    if (correction > 0 && any)
        basis = tr("Mean, minimum and maximum are of the readings less the roughness correction of %1; "
                   "the raw mean is %2.")
                    .arg(write.thickness(correction, 1, write.decimals),
                         write.thickness(s.judgedSum() + Wide(s.count()) * correction, s.count(), write.decimals));
    else if (correction > 0)
        basis = tr("Mean, minimum and maximum are of the readings less the roughness correction of %1.")
                    .arg(write.thickness(correction, 1, write.decimals));
}
