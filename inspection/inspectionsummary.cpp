/*
 * Turns one item's statistics and verdict into rows of cells for a summary sheet, and reads
 * settings and exclusion reasons back from such rows. inspectionSummary() writes the job details
 * and requirements first, then a "Statistic" header row and the figures, then the verdict's rules
 * and notes, the spot means under SSPC-PA 2, and last the excluded readings under an "Excluded
 * reading" header. settingsFromSummary() reads only the rows before the "Statistic" caption, and
 * exclusionsFromSummary() only the rows after the "Excluded reading" caption. Both readers
 * therefore depend on this row order and on the translated captions matching the ones written.
 */
#include "inspectionsummary.h"

#include "inspectionstatistics.h"
#include "inspectionverdict.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>

namespace {
// Captions are translated in one context, so a sheet read back under the same language matches the
// captions it was written with.
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionSummary", text);
}
}

QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionStatistics &s,
                                        const QList<DmmData *> &readings)
{
    const InspectionSettings &target = s.settings();
    const int decimals = decimalsFor(target.unit);
    // Rounds through text to the unit's decimals and back, so a cell holds a number as shown: with
    // one decimal, 123.456 is stored as 123.5.
    auto figure = [decimals](double value) { return QVariant(QString::number(value, 'f', decimals).toDouble()); };
    // An unset value becomes an empty text cell; settingsFromSummary() reads any non-number cell
    // as unset, so hasMinimum and hasMaximum of false survive the round trip.
    auto optional = [&figure](bool has, double value) { return has ? figure(value) : QVariant(QString()); };
    auto share = [&s](int part) { return QVariant(s.percent(part)); };
    // Mean, minimum, maximum and range need at least one in-range reading; without one, their
    // cells stay blank.
    const bool any = s.count() > 0;

    // An empty list writes an empty row between sections.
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
    // The "Statistic" row ends what settingsFromSummary() reads; without it, the "Minimum" and
    // "Maximum" statistics below would overwrite the required limits.
    rows << QVariantList{} << QVariantList{tr("Statistic"), tr("Value"), tr("Per cent")}
         << QVariantList{tr("Readings"), s.total()} << QVariantList{tr("Over range"), s.overRangeCount()}
         << QVariantList{tr("Mean"), optional(any, s.mean())};
    if (target.correction() > 0)
        rows << QVariantList{tr("Mean before the roughness correction"), optional(any, s.rawMean())};
    // Below two in-range readings these cells are left blank rather than showing the 0 the
    // statistics return.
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
    // The basis text is only non-empty while a roughness correction is in force, explaining that
    // the figures above are of corrected readings.
    if (!StatisticsTexts(s).basis.isEmpty())
        rows << QVariantList{StatisticsTexts(s).basis};
    if (target.ruleSet == RuleSet::SspcPa2 && !s.spots().isEmpty()) {
        rows << QVariantList{} << QVariantList{tr("Spot"), tr("Readings"), tr("Mean"), tr("Result")};
        for (int i = 0; i < s.spots().size(); ++i) {
            const InspectionStatistics::Spot &spot = s.spots().at(i);
            // Spot places count from 1 and include excluded readings: a spot with first 0 and last
            // 4 reads "1–5".
            const QString numbers = QStringLiteral("%1–%2").arg(spot.first + 1).arg(spot.last + 1);
            rows << QVariantList{i + 1, numbers, spot.overRange ? QVariant(QStringLiteral("OL")) : figure(s.spotMean(spot)),
                                 InspectionRules::resultText(spot.passed)};
        }
    }
    // Reading numbers are places in `readings` from 1, so `readings` must be the list the
    // statistics were built from for the numbers to match.
    if (s.excludedCount() > 0) {
        rows << QVariantList{} << QVariantList{tr("Excluded reading"), tr("Reason"), tr("Value"), tr("Time")};
        for (int i = 0; i < readings.size(); ++i) {
            const DmmData *reading = readings.at(i);
            if (reading->isExcluded())
                rows << QVariantList{i + 1, reading->exclusionReason(), ItemData::textIn(reading, target.unit).trimmed(),
                                     reading->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
        }
    }
    return rows;
}

QHash<int, QString> exclusionsFromSummary(const QVector<QVector<QVariant>> &rows)
{
    QHash<int, QString> exclusions;
    // Rows are skipped until the caption row has been seen; the caption row itself is skipped too.
    // After it, a row counts only with a positive integer in its first cell and a non-empty
    // reason. A repeated number keeps the last reason read.
    bool listed = false;
    for (const QVector<QVariant> &row : rows) {
        if (!listed) {
            listed = row.value(0).toString() == tr("Excluded reading");
            continue;
        }
        bool number = false;
        const int reading = row.value(0).toInt(&number);
        const QString reason = row.value(1).toString();
        if (number && reading > 0 && !reason.isEmpty())
            exclusions.insert(reading, reason);
    }
    return exclusions;
}

bool settingsFromSummary(const QVector<QVector<QVariant>> &rows, InspectionSettings *settings)
{
    InspectionSettings read;
    bool hasRuleSet = false;
    // Text fields are filled straight from their captions; an empty unit makes the whole read fail
    // below.
    const QHash<QString, QString *> texts{
        {tr("Project"), &read.job.project}, {tr("Structure"), &read.job.structure},
        {tr("Area / location"), &read.job.area}, {tr("Inspector"), &read.job.inspector},
        {tr("Gauge"), &read.job.gauge}, {tr("Notes"), &read.job.notes}, {tr("Unit"), &read.unit}};
    // The settings come before the statistics, which repeat some captions.
    for (const QVector<QVariant> &row : rows) {
        const QString caption = row.value(0).toString();
        if (caption == tr("Statistic"))
            break;
        const QVariant cell = row.value(1);
        // Only Int or Double cells count as numbers; the empty text written for an unset limit
        // reads as absent.
        const bool number = cell.type() == QVariant::Double || cell.type() == QVariant::Int;
        if (QString *text = texts.value(caption)) {
            *text = cell.toString();
        } else if (caption == tr("Rule set")) {
            // The rule set is matched by its displayed name; a name that matches none leaves
            // hasRuleSet false and the read fails.
            for (RuleSet ruleSet : {RuleSet::LimitsOnly, RuleSet::Iso19840, RuleSet::ImoPspc, RuleSet::SspcPa2}) {
                if (cell.toString() == ruleSetName(ruleSet)) {
                    read.ruleSet = ruleSet;
                    hasRuleSet = true;
                }
            }
        } else if (caption == tr("NDFT")) {
            read.ndft = number ? cell.toDouble() : 0;
        } else if (caption == tr("Minimum")) {
            read.hasMinimum = number;
            read.minimum = number ? cell.toDouble() : 0;
        } else if (caption == tr("Maximum")) {
            read.hasMaximum = number;
            read.maximum = number ? cell.toDouble() : 0;
        } else if (caption == tr("Roughness correction") && number) {
            read.roughness = cell.toDouble();
        } else if (caption == tr("Readings per spot") && number) {
            // A spot size below 1 is raised to 1: a cell holding 0 reads as 1.
            read.spotSize = qMax(1, cell.toInt());
        }
    }
    // Every check passes before `settings` is written, so on failure the caller's settings are
    // unchanged.
    if (!hasRuleSet || read.unit.isEmpty() || !std::isfinite(read.ndft) || !std::isfinite(read.minimum)
        || !std::isfinite(read.maximum) || !std::isfinite(read.roughness) || read.ndft < 0)
        return false;
    *settings = read;
    return true;
}
