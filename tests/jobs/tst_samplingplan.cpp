/*
 * Data-driven QtTest cases check how SamplingPlan::of turns InspectionSettings into an area count
 * and a reading count for each rule set, and the texts the plan gives for readings taken so far.
 * The area helper builds every case from a fixed nonzero ndft and derives the area unit from the
 * thickness unit. Each _data slot fills rows that the slot of the same name fetches and compares.
 * planKeepsTheAreaUnit also converts each case to both thickness units and round-trips it through
 * JSON.
 */
#include "inspection/samplingplan.h"

// QTest::addColumn<RuleSet> and QFETCH need RuleSet registered as a meta-type before
// planKeepsTheAreaUnit_data can use it as a column.
Q_DECLARE_METATYPE(RuleSet)

#include <QtTest>

// The number of readings each rule set asks for by area size, and the
// progress texts while they are taken.
class TestSamplingPlan : public QObject
{
    Q_OBJECT

    // An area entered while the thicknesses were shown in `unit`.
    static InspectionSettings area(RuleSet rules, double size, const QString &unit = "um")
    {
        InspectionSettings settings;
        settings.ruleSet = rules;
        // A nonzero requirement keeps the plan alive; the "no requirements" row sets ndft to 0 and
        // expects 0 areas and 0 readings.
        settings.ndft = 100;
        settings.unit = unit;
        settings.areaSize = size;
        // With "mil" the area comes out in ft², so the mil rows below use square-foot sizes and
        // thresholds.
        settings.areaUnit = areaUnitFor(unit);
        return settings;
    }

private slots:
    void counts_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<int>("areas");
        QTest::addColumn<int>("readings");

        // SSPC-PA 2: 5 spots of 3 readings per area.
        QTest::newRow("SSPC 20 m²: every area") << area(RuleSet::SspcPa2, 20) << 2 << 30;
        // Each area is 5 spots of 3 readings, or 15 readings. 25 m² gives 3 areas rather than 2
        // because a part area counts as a whole one, so 3 × 15 = 45.
        QTest::newRow("SSPC 25 m²: part of an area counts") << area(RuleSet::SspcPa2, 25) << 3 << 45;
        QTest::newRow("SSPC 30 m²: three") << area(RuleSet::SspcPa2, 30) << 3 << 45;
        QTest::newRow("SSPC 95 m²: three") << area(RuleSet::SspcPa2, 95) << 3 << 45;
        QTest::newRow("SSPC 100 m²: three") << area(RuleSet::SspcPa2, 100) << 3 << 45;
        // From 30 m² through 100 m² the count stays at 3. Beyond that, each further 100 m² or part
        // adds an area: 250 m² gives 3 + 2 = 5 areas and 5 × 15 = 75 readings.
        QTest::newRow("SSPC 101 m²: one more") << area(RuleSet::SspcPa2, 101) << 4 << 60;
        QTest::newRow("SSPC 250 m²: two more") << area(RuleSet::SspcPa2, 250) << 5 << 75;
        // In ft² the edge for three areas is 1000, so 1000.1 ft² already adds a fourth.
        QTest::newRow("SSPC 1000 ft²: three") << area(RuleSet::SspcPa2, 1000, "mil") << 3 << 45;
        QTest::newRow("SSPC 1000.1 ft²: one more") << area(RuleSet::SspcPa2, 1000.1, "mil") << 4 << 60;
        InspectionSettings fiveReadingSpots = area(RuleSet::SspcPa2, 20);
        // With spots of 5 readings, 2 areas × 5 spots × 5 = 50.
        fiveReadingSpots.spotSize = 5;
        QTest::newRow("SSPC 20 m², spots of 5") << fiveReadingSpots << 2 << 50;

        // IMO rows report no areas, only readings: one per 5 m² or part, so 6 m² gives 2 and 1000
        // m² gives 200.
        QTest::newRow("IMO 4 m²") << area(RuleSet::ImoPspc, 4) << 0 << 1;
        QTest::newRow("IMO 5 m²") << area(RuleSet::ImoPspc, 5) << 0 << 1;
        QTest::newRow("IMO 6 m²") << area(RuleSet::ImoPspc, 6) << 0 << 2;
        QTest::newRow("IMO 1000 m²") << area(RuleSet::ImoPspc, 1000) << 0 << 200;
        // The ft² size is converted to m² before the 5 m² step, so a tenth of a square foot
        // decides between 1 and 2.
        QTest::newRow("IMO 53.8 ft², just under 5 m²") << area(RuleSet::ImoPspc, 53.8, "mil") << 0 << 1;
        QTest::newRow("IMO 53.9 ft², just over 5 m²") << area(RuleSet::ImoPspc, 53.9, "mil") << 0 << 2;

        InspectionSettings iso = area(RuleSet::Iso19840, 40);
        QTest::newRow("ISO 19840: the table") << iso << 0 << 30;
        // An entered count replaces the table's 30.
        iso.requiredReadings = 25;
        QTest::newRow("ISO 19840: as entered") << iso << 0 << 25;
        // Without an area size, even an entered count gives no plan.
        iso.areaSize = 0;
        QTest::newRow("ISO 19840: entered, no area size") << iso << 0 << 0;
        QTest::newRow("limits only: no plan") << area(RuleSet::LimitsOnly, 40) << 0 << 0;
        QTest::newRow("no area size: no plan") << area(RuleSet::SspcPa2, 0) << 0 << 0;
        InspectionSettings noRequirements = area(RuleSet::SspcPa2, 40);
        noRequirements.ndft = 0;
        QTest::newRow("no requirements: no plan") << noRequirements << 0 << 0;
    }

    void counts()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(int, areas);
        QFETCH(int, readings);
        const SamplingPlan plan = SamplingPlan::of(settings);
        QCOMPARE(plan.areas, areas);
        QCOMPARE(plan.readings, readings);
    }

    // The ISO 19840 table, worked by hand from its rows; a count the
    // inspector enters overrides it, and the table's count stays known.
    void iso19840Table_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("readings");

        // Each pair is an area size in m² and its expected reading count. A size on a row's upper
        // edge stays in that row: 1.0 gives 5 and 1.1 gives 10.
        const QList<QPair<double, int>> rows{{0.5, 5},    {1.0, 5},    {1.1, 10},  {3.0, 10},  {10.0, 15},
                                             {30.0, 20},  {100.0, 30}, {100.1, 40}, {250.0, 50}, {500.0, 70}};
        for (const auto &row : rows)
            QTest::addRow("%.1f m²", row.first) << row.first << row.second;
    }

    void iso19840Table()
    {
        QFETCH(double, size);
        QFETCH(int, readings);
        InspectionSettings settings = area(RuleSet::Iso19840, size);
        SamplingPlan plan = SamplingPlan::of(settings);
        QCOMPARE(plan.readings, readings);
        // table carries the table's count alongside readings, and entered stays false until
        // requiredReadings is set.
        QCOMPARE(plan.table, readings);
        QVERIFY(!plan.entered);

        // After an entry, readings follows the entry while table still reports the row's count.
        settings.requiredReadings = 7;
        plan = SamplingPlan::of(settings);
        QCOMPARE(plan.readings, 7);
        QCOMPARE(plan.table, readings);
        QVERIFY(plan.entered);
        // The page fills the count in before any requirement is set.
        settings.ndft = 0;
        // tableReadings does not need ndft, so the page can prefill the count early. It gives 0
        // for a rule set without a table.
        QCOMPARE(SamplingPlan::tableReadings(settings), readings);
        settings.ruleSet = RuleSet::ImoPspc;
        QCOMPARE(SamplingPlan::tableReadings(settings), 0);
    }

    // The plan follows the area as entered, in its own unit: SSPC-PA 2 with
    // the thresholds of that unit, IMO PSPC with ft² converted once. The
    // unit the thicknesses are shown in changes nothing.
    void planKeepsTheAreaUnit_data()
    {
        QTest::addColumn<RuleSet>("rules");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("areaUnit");
        QTest::addColumn<int>("readings");

        QTest::newRow("SSPC 100 m²") << RuleSet::SspcPa2 << 100.0 << "m²" << 45;
        QTest::newRow("SSPC 95 m²") << RuleSet::SspcPa2 << 95.0 << "m²" << 45;
        QTest::newRow("SSPC 1000 ft²") << RuleSet::SspcPa2 << 1000.0 << "ft²" << 45;
        // 1001 ft² passes the 1000 ft² edge, which gives 4 areas × 15 readings.
        QTest::newRow("SSPC 1001 ft²") << RuleSet::SspcPa2 << 1001.0 << "ft²" << 60;
        QTest::newRow("SSPC 300 ft²") << RuleSet::SspcPa2 << 300.0 << "ft²" << 45;
        QTest::newRow("SSPC 299 ft²") << RuleSet::SspcPa2 << 299.0 << "ft²" << 45;
        QTest::newRow("SSPC 29 m²") << RuleSet::SspcPa2 << 29.0 << "m²" << 45;
        QTest::newRow("SSPC 20 m²") << RuleSet::SspcPa2 << 20.0 << "m²" << 30;
        QTest::newRow("IMO 20 m²") << RuleSet::ImoPspc << 20.0 << "m²" << 4;
        QTest::newRow("IMO 50 m²") << RuleSet::ImoPspc << 50.0 << "m²" << 10;
        QTest::newRow("IMO 100 m²") << RuleSet::ImoPspc << 100.0 << "m²" << 20;
        QTest::newRow("IMO 250 m²") << RuleSet::ImoPspc << 250.0 << "m²" << 50;
        // 215.2 ft² converts to just under 20 m², which is 4 five-square-metre steps.
        QTest::newRow("IMO 215.2 ft², just under 20 m²") << RuleSet::ImoPspc << 215.2 << "ft²" << 4;
        QTest::newRow("ISO 10.7 ft², just under 1 m²") << RuleSet::Iso19840 << 10.7 << "ft²" << 5;
        QTest::newRow("ISO 10.8 ft², just over 1 m²") << RuleSet::Iso19840 << 10.8 << "ft²" << 10;
        QTest::newRow("ISO 1076.3 ft², just under 100 m²") << RuleSet::Iso19840 << 1076.3 << "ft²" << 30;
        QTest::newRow("ISO 1076.4 ft², just over 100 m²") << RuleSet::Iso19840 << 1076.4 << "ft²" << 40;
        QTest::newRow("ISO 100 m²") << RuleSet::Iso19840 << 100.0 << "m²" << 30;
    }

    void planKeepsTheAreaUnit()
    {
        QFETCH(RuleSet, rules);
        QFETCH(double, size);
        QFETCH(QString, areaUnit);
        // The expected count is the same for both display units.
        for (const QString unit : {"um", "mil"}) {
            InspectionSettings settings = area(rules, size);
            // This overrides the area unit that area() derived from "um", so the area unit and the
            // thickness unit can differ.
            settings.areaUnit = areaUnit;
            // convertedTo must leave the area size and area unit as they were, or the thresholds
            // would shift.
            QTEST(SamplingPlan::of(settings.convertedTo(unit)).readings, "readings");
            // The JSON round trip must keep the area unit as well.
            QTEST(SamplingPlan::of(InspectionSettings::fromJson(settings.convertedTo(unit).toJson())).readings,
                  "readings");
        }
    }

    void progress_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("spots");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("missing");

        const InspectionSettings sspc = area(RuleSet::SspcPa2, 150); // 4 areas, 60 readings
        QTest::newRow("SSPC, none yet") << sspc << 0 << 0 << "0 of 60 readings, 0 of 5 spots in area 1 of 4"
                                        << "60 readings, 20 spots missing";
        // Spot 8 lies in the second area's spots 6 to 10, so 3 of its 5 are done. 60 − 25 = 35
        // readings and 20 − 8 = 12 spots are missing.
        QTest::newRow("SSPC, area 2 under way") << sspc << 25 << 8 << "25 of 60 readings, 3 of 5 spots in area 2 of 4"
                                                << "35 readings, 12 spots missing";
        // A count of 1 uses the singular "reading" and "spot".
        QTest::newRow("SSPC, last spot open") << sspc << 59 << 19 << "59 of 60 readings, 4 of 5 spots in area 4 of 4"
                                              << "1 reading, 1 spot missing";
        // Once the plan is met, the missing text is empty.
        QTest::newRow("SSPC, met") << sspc << 60 << 20 << "60 of 60 readings, 5 of 5 spots in area 4 of 4" << "";
        // Readings past the plan are shown as they are, while spots and areas stop at the last
        // area's 5 of 5.
        QTest::newRow("SSPC, more than asked")
            << sspc << 70 << 23 << "70 of 60 readings, 5 of 5 spots in area 4 of 4" << "";
        // IMO at 150 m² asks for 30 readings, and its texts name neither spots nor areas.
        QTest::newRow("IMO") << area(RuleSet::ImoPspc, 150) << 18 << 0 << "18 of 30 readings" << "12 readings missing";
        QTest::newRow("no plan") << area(RuleSet::LimitsOnly, 150) << 18 << 0 << "" << "";
    }

    void progress()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(int, taken);
        QFETCH(int, spots);
        const SamplingPlan plan = SamplingPlan::of(settings);
        QTEST(plan.progressText(taken, spots), "progress");
        QTEST(plan.missingText(taken, spots), "missing");
    }
};

QTEST_GUILESS_MAIN(TestSamplingPlan)
#include "tst_samplingplan.moc"
