/*
 * Turns an item's job details, requirements, statistics and verdict into rows of cells for a
 * "Summary" sheet, and reads such rows back into a SummarySheet. inspectionSummary writes the
 * settings first, then a "Statistic" heading, the statistics, the verdict and its rules, the SSPC
 * spots, the gauge rows, and the excluded readings last. SummaryReader depends on that order: it
 * treats rows before the "Statistic" caption as settings, hands rows to the gauge reader from a
 * gauge caption on, and takes rows after the "Excluded reading" heading as exclusions.
 * SummarySheet::read then drops the requirements when the rule set or the unit is unknown, keeping
 * only the job details.
 */
#include "inspectionsummary.h"

#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"
#include "reports/gaugesummary.h"

#include <QCoreApplication>

#include <cmath>

namespace {
// The writer and the reader share the "InspectionSummary" context, so a caption written by
// inspectionSummary compares equal to the one SummaryReader looks for.
QString tr(const char *text)
{
    return QCoreApplication::translate("InspectionSummary", text);
}

// The largest values the Inspection tab takes.
const double largestThickness = 9999;
const double largestRoughness = 999;
const double largestAreaSize = 9999999;
const int largestSpotSize = 100;
const int largestRequiredReadings = 999999;
const int largestReadingNumber = 1048576;

// A blank cell is written as an empty string, which SummaryReader::isEmpty reads back as "not
// set".
QVariant orEmpty(bool has, const QVariant &value)
{
    return has ? value : QVariant(QString());
}
}

QVector<QVariantList> inspectionSummary(const QString &itemName, const InspectionSettings &entered,
                                        const InspectionStatistics &s, const QList<DmmData *> &readings,
                                        const GaugeRecord &gauge)
{
    const InspectionSettings &shown = s.settings();
    const int decimals = decimalsFor(shown.unit);
    // The value is rounded by printing it with the unit's decimals and parsing it back, so the
    // cell holds a number as the tab shows it: with 1 decimal, 12.345 becomes "12.3" and then
    // 12.3.
    auto figure = [decimals](double value) { return QVariant(QString::number(value, 'f', decimals).toDouble()); };
    auto optional = [&figure](bool has, double value) { return orEmpty(has, figure(value)); };
    // Each count is followed by its per cent of the readings, as InspectionStatistics::percent
    // gives it.
    auto share = [&s](int part) { return QVariant(s.percent(part)); };
    // A requirement exactly as entered, then as the tab shows it.
    auto requirement = [&](const QString &caption, bool has, double value, double shownValue) {
        // The second cell keeps the value unrounded and in the entered unit, so the reader gets it
        // back exactly; the third shows the converted value with its unit text. Both are blank
        // when `has` is false.
        return QVariantList{caption, orEmpty(has, value),
                            orEmpty(has, QStringLiteral("%1 %2").arg(QString::number(shownValue, 'f', decimals),
                                                                   Thickness::unitText(shown.unit)))};
    };
    // With no readings, the mean, minimum, maximum and range are left blank rather than written as
    // numbers.
    const bool any = s.count() > 0;

    // The captions of this first block are the ones readSetting matches; "Minimum" and "Maximum"
    // appear again among the statistics, and only the "Statistic" row between them tells them
    // apart.
    QVector<QVariantList> rows{
        {tr("Item"), itemName},
        {tr("Project"), entered.job.project},
        {tr("Structure"), entered.job.structure},
        {tr("Area / location"), entered.job.area},
        {tr("Inspector"), entered.job.inspector},
        {tr("Gauge"), entered.job.gauge},
        {tr("Notes"), entered.job.notes},
        {tr("Coat"), entered.coat},
        {},
        {tr("Unit"), entered.unit},
        {tr("Rule set"), ruleSetName(entered.ruleSet)},
        requirement(tr("NDFT"), entered.ndft > 0, entered.ndft, shown.ndft),
        requirement(tr("Minimum"), entered.hasMinimum, entered.minimum, shown.minimum),
        requirement(tr("Maximum"), entered.hasMaximum, entered.maximum, shown.maximum)};
    // The row exists only for ISO 19840; when it is absent, the reader leaves the roughness at its
    // default.
    if (entered.ruleSet == RuleSet::Iso19840)
        rows << requirement(tr("Roughness correction"), true, entered.roughness, shown.roughness);
    if (entered.ruleSet == RuleSet::SspcPa2)
        rows << QVariantList{tr("Readings per spot"), entered.spotSize};
    // The area unit goes into the third cell, which readAreaSize gets as `next`.
    rows << QVariantList{tr("Area size"), orEmpty(entered.areaSize > 0, entered.areaSize),
                         orEmpty(entered.areaSize > 0, entered.areaUnit)}
         << QVariantList{tr("Readings required"), orEmpty(entered.requiredReadings > 0, entered.requiredReadings)};
    // The "Statistic" row ends the settings part for SummaryReader, so it has to stay before every
    // statistic whose caption repeats a setting's.
    rows << QVariantList{} << QVariantList{tr("Figures in"), shown.unit}
         << QVariantList{tr("Statistic"), tr("Value"), tr("Per cent")}
         << QVariantList{tr("Readings"), s.total()} << QVariantList{tr("Over range"), s.overRangeCount()}
         << QVariantList{tr("Mean"), optional(any, s.mean())};
    // The raw mean is shown only when a roughness correction shifts the readings.
    if (shown.correction() > 0)
        rows << QVariantList{tr("Mean before the roughness correction"), optional(any, s.rawMean())};
    // The standard deviation and the variation need at least two readings, and they are not
    // rounded through `figure`.
    rows << QVariantList{tr("Standard deviation"), orEmpty(s.count() > 1, s.standardDeviation())}
         << QVariantList{tr("Coefficient of variation (%)"), orEmpty(s.count() > 1, s.variation())}
         << QVariantList{tr("Minimum"), optional(any, s.minimum())}
         << QVariantList{tr("Maximum"), optional(any, s.maximum())}
         << QVariantList{tr("Range"), optional(any, s.range())};
    if (shown.ndft > 0)
        rows << QVariantList{tr("Below NDFT"), s.belowNdft(), share(s.belowNdft())}
             << QVariantList{tr("Below 80 % of NDFT"), s.below80(), share(s.below80())}
             << QVariantList{tr("Below 90 % of NDFT"), s.below90(), share(s.below90())};
    if (shown.hasMaximum)
        rows << QVariantList{tr("Above maximum"), s.aboveMaximum(), share(s.aboveMaximum())};

    // The verdict of the area, as the tab gives it: with its sampling plan.
    const AreaVerdict judged = AreaVerdict::of(s, gauge.coverage);
    const InspectionVerdict &verdict = judged.rules;
    // The third cell names what is missing for a full verdict.
    rows << QVariantList{} << QVariantList{tr("Verdict"), judged.outcomeText(), judged.missing};
    if (!judged.gauge.isEmpty())
        rows << QVariantList{judged.gauge};
    // An empty progress text means there is no active sampling plan, and then the row is left out.
    const QString plan = SamplingPlan::of(shown).progressText(s.total(), s.spots().size());
    if (!plan.isEmpty())
        rows << QVariantList{tr("Sampling plan"), plan};
    rows << QVariantList{tr("Rule"), tr("Measured"), tr("Required"), tr("Result")};
    for (const RuleResult &rule : verdict.rules)
        rows << QVariantList{rule.rule, rule.measured, rule.required, InspectionRules::resultText(rule)};
    for (const QString &note : verdict.notes)
        rows << QVariantList{note};
    if (!StatisticsTexts(s).basis.isEmpty())
        rows << QVariantList{StatisticsTexts(s).basis};
    // Spot rows are written only for SSPC-PA 2 with at least one spot.
    if (shown.ruleSet == RuleSet::SspcPa2 && !s.spots().isEmpty()) {
        rows << QVariantList{} << QVariantList{tr("Spot"), tr("Readings"), tr("Mean"), tr("Result")};
        for (int i = 0; i < s.spots().size(); ++i) {
            const InspectionStatistics::Spot &spot = s.spots().at(i);
            // Spot bounds are zero-based reading indexes and are shown one-based: first 0 and last
            // 4 give "1–5".
            const QString numbers = QStringLiteral("%1–%2").arg(spot.first + 1).arg(spot.last + 1);
            const QString mean = InspectionRules::spotMeanText(s, i);
            // An over-range spot mean stays text, since it does not parse as a number; any other
            // mean becomes a number cell.
            rows << QVariantList{i + 1, numbers, spot.overRange ? QVariant(mean) : QVariant(mean.toDouble()),
                                 InspectionRules::resultText(spot.passed)};
        }
    }
    // The gauge rows come before the exclusions, because the reader leaves the gauge part only by
    // the gauge reader's own say.
    rows << gaugeSummaryRows(gauge);
    // Excluded readings are numbered by their position in `readings` plus one, the same numbering
    // SummarySheet::exclusions is keyed by.
    if (s.excludedCount() > 0) {
        rows << QVariantList{} << QVariantList{tr("Excluded reading"), tr("Reason"), tr("Value"), tr("Time")};
        for (int i = 0; i < readings.size(); ++i) {
            const DmmData *reading = readings.at(i);
            if (reading->isExcluded())
                rows << QVariantList{i + 1, reading->exclusionReason(), ItemData::textIn(reading, shown.unit).trimmed(),
                                     reading->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))};
        }
    }
    return rows;
}

namespace {
// Reads the cells of a Summary sheet, row by row, into a SummarySheet.
class SummaryReader
{
public:
    // `sheet` belongs to the caller; `firstRowNumber` turns the index of a row into its number on
    // the sheet for fault messages.
    SummaryReader(SummarySheet *sheet, int firstRowNumber)
        : sheet(sheet)
        , firstRowNumber(firstRowNumber)
    {
    }

    // A small state machine: the settings part until "Statistic", then any row skipped until a
    // gauge caption or the "Excluded reading" heading. Once it is set, the exclusions part lasts
    // to the end of the rows.
    void read(const QVector<QVector<QVariant>> &rows)
    {
        bool settingsPart = true;
        bool exclusionsPart = false;
        bool gaugePart = false;
        for (int r = 0; r < rows.size(); ++r) {
            // `row` is a member so that fault() can name the current row.
            row = firstRowNumber + r;
            const QVector<QVariant> &cells = rows.at(r);
            const QString caption = cells.value(0).toString();
            // The settings come before the statistics, which repeat some captions.
            if (caption == tr("Statistic"))
                settingsPart = false;
            // Gauge captions count only after the settings and before the exclusions;
            // gauge.readRow returns whether its part goes on.
            if (!settingsPart && !exclusionsPart && GaugeSummaryReader::isCaption(caption))
                gaugePart = true;
            if (settingsPart)
                readSetting(caption, cells.value(1), cells.value(2));
            else if (gaugePart)
                gaugePart = gauge.readRow(cells, row, &sheet->faults);
            else if (exclusionsPart)
                readExclusion(cells);
            else
                exclusionsPart = caption == tr("Excluded reading");
        }
    }

    // The gauge record gathered here is copied into the sheet by SummarySheet::read.
    GaugeSummaryReader gauge;
    // Set only when the rule set's cell matches a known name.
    bool hasRuleSet = false;
    // Sheet row numbers of the unit and rule set rows, used in refusal messages; a ruleSetRow of 0
    // means the rows are no summary.
    int unitRow = 0;
    int ruleSetRow = 0;
    // True only when the area size row named a unit, so read() knows whether to derive one.
    bool areaUnitRead = false;

private:
    void fault(const QString &why) { sheet->faults << tr("row %1: %2").arg(row).arg(why); }

    // An invalid cell, or one that is blank after trimming, counts as empty.
    static bool isEmpty(const QVariant &cell) { return !cell.isValid() || cell.toString().trimmed().isEmpty(); }

    // A number from `low` to `high`; false, with the fault named, for
    // anything else in the cell.
    bool number(const QVariant &cell, const QString &name, double low, double high, bool whole, double *value)
    {
        // The checks run in order: a number at all and finite, then the range, then wholeness; the
        // first that fails is the one named. For example, "2.5" readings per spot is in range but
        // gives "is not a whole number".
        bool isNumber = false;
        const double read = cell.toDouble(&isNumber);
        if (!isNumber || !std::isfinite(read))
            fault(tr("the %1 \"%2\" is not a number").arg(name, cell.toString().simplified().left(16)));
        else if (read < low || read > high)
            fault(tr("the %1 %2 is not from %3 to %4").arg(name).arg(read).arg(low).arg(high));
        else if (whole && read != std::floor(read))
            fault(tr("the %1 %2 is not a whole number").arg(name).arg(read));
        else {
            *value = read;
            return true;
        }
        return false;
    }

    // An optional thickness: set when the cell holds one the tab takes.
    void thickness(const QVariant &cell, const QString &name, bool *has, double *value)
    {
        // A blank cell clears the thickness with no fault; a bad one clears it and records a
        // fault.
        double read = 0;
        *has = !isEmpty(cell) && number(cell, name, 0, largestThickness, false, &read);
        *value = *has ? read : 0;
    }

    void readSetting(const QString &caption, const QVariant &cell, const QVariant &next)
    {
        InspectionSettings &read = sheet->settings;
        // These captions map straight to free-text fields, which are taken without any check.
        const QHash<QString, QString *> texts{
            {tr("Project"), &read.job.project}, {tr("Structure"), &read.job.structure},
            {tr("Area / location"), &read.job.area}, {tr("Inspector"), &read.job.inspector},
            {tr("Gauge"), &read.job.gauge}, {tr("Notes"), &read.job.notes}, {tr("Coat"), &read.coat}};
        double value = 0;
        bool has = false;
        if (QString *text = texts.value(caption)) {
            *text = cell.toString();
        } else if (caption == tr("Unit")) {
            // The unit is checked later, in SummarySheet::read, where the whole set of
            // requirements can be refused.
            unitRow = row;
            read.unit = cell.toString();
        } else if (caption == tr("Rule set")) {
            ruleSetRow = row;
            // A name matching none of the four leaves hasRuleSet false, while ruleSetRow still
            // marks the rows as a summary.
            for (RuleSet ruleSet : {RuleSet::LimitsOnly, RuleSet::Iso19840, RuleSet::ImoPspc, RuleSet::SspcPa2}) {
                if (cell.toString() == ruleSetName(ruleSet)) {
                    read.ruleSet = ruleSet;
                    hasRuleSet = true;
                }
            }
        } else if (caption == tr("NDFT")) {
            // NDFT has no flag in the settings: a blank or bad cell leaves it 0, the same "not
            // set" that the writer tests with ndft > 0.
            thickness(cell, tr("NDFT"), &has, &read.ndft);
        } else if (caption == tr("Minimum")) {
            thickness(cell, tr("minimum"), &read.hasMinimum, &read.minimum);
        } else if (caption == tr("Maximum")) {
            thickness(cell, tr("maximum"), &read.hasMaximum, &read.maximum);
        } else if (caption == tr("Roughness correction")) {
            // A blank or refused roughness keeps the settings' default.
            if (!isEmpty(cell) && number(cell, tr("roughness correction"), 0, largestRoughness, false, &value))
                read.roughness = value;
        } else if (caption == tr("Readings per spot")) {
            // Readings per spot must be a whole number from InspectionSettings::minimumSpotSize to
            // largestSpotSize.
            if (!isEmpty(cell) && number(cell, tr("readings per spot"), InspectionSettings::minimumSpotSize,
                                         largestSpotSize, true, &value))
                read.spotSize = int(value);
        } else if (caption == tr("Area size")) {
            readAreaSize(cell, next);
        } else if (caption == tr("Readings required")) {
            // Zero is accepted and stands for no required count, as the writer blanks it.
            if (!isEmpty(cell) && number(cell, tr("readings required"), 0, largestRequiredReadings, true, &value))
                read.requiredReadings = int(value);
        }
    }

    // The size is checked first, then the unit; either fault leaves both size and unit as they
    // were.
    void readAreaSize(const QVariant &cell, const QVariant &unitCell)
    {
        InspectionSettings &read = sheet->settings;
        const QString unit = unitCell.toString().trimmed();
        double value = 0;
        if (isEmpty(cell) || !number(cell, tr("area size"), 0, largestAreaSize, false, &value))
            return;
        // An empty unit is allowed for a summary written without one; read() fills it in then.
        if (!unit.isEmpty() && unit != InspectionSettings::squareMetres() && unit != InspectionSettings::squareFeet()) {
            fault(tr("the area unit \"%1\" is neither m² nor ft²").arg(unit.left(16)));
            return;
        }
        read.areaSize = value;
        read.areaUnit = unit;
        areaUnitRead = !unit.isEmpty();
    }

    // A row with a blank number cell is skipped without a fault.
    void readExclusion(const QVector<QVariant> &cells)
    {
        const QVariant numberCell = cells.value(0);
        const QString reason = cells.value(1).toString();
        if (isEmpty(numberCell))
            return;
        double reading = 0;
        if (!number(numberCell, tr("excluded reading number"), 1, largestReadingNumber, true, &reading))
            return;
        // A reason is required. A repeated reading number replaces the earlier reason, since
        // QHash::insert overwrites.
        if (reason.trimmed().isEmpty())
            fault(tr("the excluded reading %1 has no reason").arg(reading));
        else
            sheet->exclusions.insert(int(reading), reason);
    }

    SummarySheet *sheet;
    int firstRowNumber;
    int row = 0;
};
}

// Builds the sheet through SummaryReader, then applies the checks that need the whole set of rows.
SummarySheet SummarySheet::read(const QVector<QVector<QVariant>> &rows, int firstRowNumber)
{
    SummarySheet sheet;
    SummaryReader reader(&sheet, firstRowNumber);
    reader.read(rows);
    // Without a rule set row the result is a default SummarySheet: found is false, and any faults
    // gathered are dropped.
    if (reader.ruleSetRow == 0)
        return SummarySheet();
    sheet.found = true;
    sheet.gauge = reader.gauge.record;
    InspectionSettings &read = sheet.settings;
    // Figures in another unit, or for another rule set, mean nothing here:
    // the job details alone are taken then.
    const QString unit = read.unit.toLower();
    QString refused;
    // An unknown rule set is reported in place of a bad unit, so only one refusal is ever given.
    if (!reader.hasRuleSet)
        refused = tr("row %1: the rule set is none of ours: no requirement is taken").arg(reader.ruleSetRow);
    else if (unit != QLatin1String("um") && unit != QLatin1String("mil"))
        refused = tr("row %1: the unit \"%2\" is neither um nor mil: no requirement is taken")
                      .arg(reader.unitRow)
                      .arg(read.unit.left(16));
    // The settings are reset to defaults except the job details and the coat, and the refusal is
    // put first among the faults.
    if (!refused.isEmpty()) {
        InspectionSettings job;
        job.job = read.job;
        job.coat = read.coat;
        read = job;
        sheet.faults.prepend(refused);
    }
    // A summary of an earlier release has the area in the unit that goes with `unit`.
    if (!reader.areaUnitRead)
        read.areaUnit = areaUnitFor(read.unit);
    return sheet;
}
