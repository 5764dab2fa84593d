#include "device/dmmdata.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>

// Statistics and rule sets of an inspection, against hand-worked figures.
class TestInspectionRules : public QObject
{
    Q_OBJECT

    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    static constexpr double overRange = std::numeric_limits<double>::infinity();

    static InspectionSettings target(RuleSet rules, double ndft, double minimum = none, double maximum = none)
    {
        InspectionSettings settings;
        settings.ruleSet = rules;
        settings.ndft = ndft;
        settings.hasMinimum = !std::isnan(minimum);
        settings.minimum = settings.hasMinimum ? minimum : 0;
        settings.hasMaximum = !std::isnan(maximum);
        settings.maximum = settings.hasMaximum ? maximum : 0;
        return settings;
    }

    static InspectionStatistics tally(const InspectionSettings &settings, const QList<double> &values)
    {
        InspectionStatistics statistics(settings);
        for (double value : values) {
            if (std::isinf(value))
                statistics.addOverRange();
            else
                statistics.add(value);
        }
        return statistics;
    }

    static QList<double> repeat(double value, int times) { return QVector<double>(times, value).toList(); }

private slots:
    void statistics_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");

        QTest::newRow("no readings") << QList<double>{} << 0 << 0.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("n = 1: no spread") << QList<double>{120} << 1 << 120.0 << 0.0 << 120.0 << 120.0;
        QTest::newRow("n = 2") << QList<double>{100, 110} << 2 << 105.0 << std::sqrt(50.0) << 100.0 << 110.0;
        QTest::newRow("all equal: exactly no spread") << repeat(123.4, 7) << 7 << 123.4 << 0.0 << 123.4 << 123.4;
        QTest::newRow("textbook set, n - 1") << QList<double>{2, 4, 4, 4, 5, 5, 7, 9} << 8 << 5.0 << std::sqrt(32.0 / 7)
                                             << 2.0 << 9.0;
        QTest::newRow("over-range left out") << QList<double>{overRange, 100, overRange, 110} << 2 << 105.0
                                             << std::sqrt(50.0) << 100.0 << 110.0;
    }

    void statistics()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, count);
        const InspectionStatistics s = tally(InspectionSettings(), values);
        QCOMPARE(s.count(), count);
        QCOMPARE(s.overRangeCount(), int(std::count_if(values.begin(), values.end(), [](double v) { return std::isinf(v); })));
        QFETCH(double, mean);
        QFETCH(double, deviation);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QCOMPARE(s.mean(), mean);
        QVERIFY(std::abs(s.standardDeviation() - deviation) < 1e-12);
        QCOMPARE(s.minimum(), minimum);
        QCOMPARE(s.maximum(), maximum);
        QCOMPARE(s.range(), maximum - minimum);
        QVERIFY(std::abs(s.variation() - (mean ? 100 * deviation / mean : 0)) < 1e-9);
    }

    void thresholdCounts()
    {
        // NDFT 100: 80 % is 80, 90 % is 90; a reading at a threshold is not below it.
        const InspectionStatistics s = tally(target(RuleSet::ImoPspc, 100, 85, 100),
                                             {79.9, 80, 84.9, 89.9, 90, 99.9, 100, 100.1});
        QCOMPARE(s.belowNdft(), 6);
        QCOMPARE(s.below80(), 1);
        QCOMPARE(s.below90(), 4);
        QCOMPARE(s.belowMinimum(), 3);
        QCOMPARE(s.aboveMaximum(), 1);
        QCOMPARE(s.percent(s.belowNdft()), 75.0);
    }

    void rules_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<bool>>("passes"); // per rule, in order
        QTest::addColumn<int>("outcome");

        const int pass = InspectionVerdict::Pass;
        const int fail = InspectionVerdict::Fail;
        const QList<double> four130 = repeat(130, 4);

        const InspectionSettings iso = target(RuleSet::Iso19840, 120);
        QTest::newRow("ISO: a reading at exactly 80 %, exactly 20 % in the band")
            << iso << QList<double>{96} + four130 << QList<bool>{true, true, true} << pass;
        QTest::newRow("ISO: just below 80 %") << iso << QList<double>{95.9} + four130
                                              << QList<bool>{true, false, true} << fail;
        QTest::newRow("ISO: 40 % in the band") << iso << QList<double>{100, 100, 140, 140, 140}
                                               << QList<bool>{true, true, false} << fail;
        QTest::newRow("ISO: mean below NDFT") << iso << QList<double>{119, 121, 119}
                                              << QList<bool>{false, true, false} << fail;
        QTest::newRow("ISO: mean exactly NDFT") << iso << QList<double>{100, 140, 120, 120, 120}
                                                << QList<bool>{true, true, true} << pass;
        InspectionSettings rough = iso;
        rough.roughness = 25;
        QTest::newRow("ISO, roughness 25: 120.9 is below 80 %")
            << rough << QList<double>{120.9} + repeat(155, 4) << QList<bool>{true, false, true} << fail;
        QTest::newRow("ISO, roughness 25: 121 is exactly 80 %")
            << rough << QList<double>{121} + repeat(155, 4) << QList<bool>{true, true, true} << pass;
        QTest::newRow("ISO: over the maximum") << target(RuleSet::Iso19840, 120, none, 300)
                                               << QList<double>{130, 300, 300.1}
                                               << QList<bool>{true, true, true, false} << fail;
        QTest::newRow("ISO: over-range left out") << iso << QList<double>{overRange, 130, -overRange, 130}
                                                  << QList<bool>{true, true, true} << pass;

        const InspectionSettings imo = target(RuleSet::ImoPspc, 120);
        QTest::newRow("IMO: exactly 90 % at NDFT, the rest at exactly 90 %")
            << imo << repeat(120, 9) + QList<double>{108} << QList<bool>{true, true} << pass;
        QTest::newRow("IMO: 80 % at NDFT") << imo << repeat(130, 8) + QList<double>{110, 110}
                                           << QList<bool>{false, true} << fail;
        QTest::newRow("IMO: one below 90 %") << imo << repeat(130, 9) + QList<double>{107.9}
                                             << QList<bool>{true, false} << fail;
        QTest::newRow("IMO: over the maximum") << target(RuleSet::ImoPspc, 120, none, 200)
                                               << QList<double>{130, 201} << QList<bool>{true, true, false} << fail;

        const InspectionSettings limits = target(RuleSet::LimitsOnly, 0, 100, 200);
        QTest::newRow("limits: both ends exactly") << limits << QList<double>{100, 200}
                                                   << QList<bool>{true, true} << pass;
        QTest::newRow("limits: below the minimum") << limits << QList<double>{99.9, 150}
                                                   << QList<bool>{false, true} << fail;
        QTest::newRow("limits: NDFT alone judges nothing") << target(RuleSet::LimitsOnly, 120) << QList<double>{1}
                                                           << QList<bool>{} << int(InspectionVerdict::None);

        const InspectionSettings sspc = target(RuleSet::SspcPa2, 120, 100, 150);
        QTest::newRow("SSPC: spots at exactly 80 % of min and 120 % of max")
            << sspc << QList<double>{70, 80, 90, 170, 180, 190} << QList<bool>{true, true} << pass;
        QTest::newRow("SSPC: a spot just below 80 % of min")
            << sspc << QList<double>{79, 79, 79, 181, 181, 181} << QList<bool>{false, true} << fail;
        QTest::newRow("SSPC: area mean above max, spots within")
            << sspc << QList<double>{175, 175, 175} << QList<bool>{true, false} << fail;
        QTest::newRow("SSPC: incomplete last spot is not judged")
            << sspc << QList<double>{120, 120, 120, 10} << QList<bool>{true, true} << pass;
        QTest::newRow("SSPC: no complete spot yet") << sspc << QList<double>{120, 120}
                                                    << QList<bool>{false, false} << fail;
        QTest::newRow("SSPC: NDFT stands for a missing minimum")
            << target(RuleSet::SspcPa2, 120) << QList<double>{96, 96, 96, 500, 500, 500} << QList<bool>{true, true}
            << pass;

        QTest::newRow("no requirements") << InspectionSettings() << QList<double>{1, 2} << QList<bool>{}
                                          << int(InspectionVerdict::None);
        QTest::newRow("only over-range readings") << iso << QList<double>{overRange} << QList<bool>{true, true, true}
                                                  << int(InspectionVerdict::None);
    }

    void rules()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(QList<double>, values);
        QFETCH(QList<bool>, passes);
        QFETCH(int, outcome);
        const InspectionVerdict verdict = InspectionRules::judge(tally(settings, values));
        QList<bool> judged;
        for (const RuleResult &rule : verdict.rules)
            judged << rule.passed;
        if (outcome != InspectionVerdict::None || !passes.isEmpty())
            QCOMPARE(judged.size(), passes.size());
        if (outcome != InspectionVerdict::None)
            QCOMPARE(judged, passes);
        QCOMPARE(int(verdict.outcome), outcome);
    }

    void spotsAreReported()
    {
        InspectionSettings settings = target(RuleSet::SspcPa2, 120, 100, 150);
        settings.spotSize = 2;
        const InspectionStatistics s = tally(settings, {100, 110, 70, 90, 7});
        QCOMPARE(s.spotMeans(), (QVector<double>{105, 80}));
        QCOMPARE(s.failingSpots(), 0);
        QCOMPARE(s.pendingSpotReadings(), 1);
        QCOMPARE(s.areaMean(), 92.5);
        QCOMPARE(InspectionRules::judge(s).rules.first().measured,
                 QString("0 of 2 outside; last spot incomplete (1 of 2)"));
    }

    void unitChange()
    {
        // The same readings judged in mils give the same verdict, with every
        // figure converted.
        InspectionSettings settings = target(RuleSet::Iso19840, 254, none, 508);
        settings.roughness = 25.4;
        const QList<double> um{230, 300, 320, 280, 600};
        QList<DmmData *> readings;
        for (double value : um)
            readings << makeReading(value);
        const InspectionStatistics inUm = InspectionStatistics::of(readings, "um", settings);
        const InspectionStatistics inMil = InspectionStatistics::of(readings, "mil", settings);
        qDeleteAll(readings);

        QCOMPARE(inMil.settings().unit, QString("mil"));
        QVERIFY(qFuzzyCompare(inMil.settings().ndft, 10.0));
        QVERIFY(qFuzzyCompare(inMil.settings().roughness, 1.0));
        QVERIFY(qFuzzyCompare(inMil.mean(), inUm.mean() / 25.4));
        QVERIFY(qFuzzyCompare(inMil.standardDeviation(), inUm.standardDeviation() / 25.4));
        const InspectionVerdict a = InspectionRules::judge(inUm);
        const InspectionVerdict b = InspectionRules::judge(inMil);
        QCOMPARE(a.outcome, InspectionVerdict::Fail);
        QCOMPARE(b.outcome, a.outcome);
        for (int i = 0; i < a.rules.size(); ++i)
            QCOMPARE(b.rules.at(i).passed, a.rules.at(i).passed);
        QCOMPARE(b.rules.first().required, QString("at least 10.00"));

        const InspectionSettings back = inMil.settings().convertedTo("um");
        QVERIFY(qFuzzyCompare(back.ndft, 254.0));
        QVERIFY(qFuzzyCompare(back.maximum, 508.0));
    }

    void jsonRoundTrip()
    {
        InspectionSettings settings = target(RuleSet::SspcPa2, 4.72, 4, 6);
        settings.unit = "mil";
        settings.roughness = 0.98;
        settings.spotSize = 5;
        settings.job = {"Bridge 7", "Girder \"A\"", "North span, 2nd bay", "A. Inspector", "SN 1234", "Line 1\nLine 2"};
        QCOMPARE(InspectionSettings::fromJson(settings.toJson()), settings);
        QVERIFY(InspectionSettings().isEmpty());
        QCOMPARE(InspectionSettings::fromJson(InspectionSettings().toJson()), InspectionSettings());
        for (const QString &broken : {QString(), QString("{"), QString("[1,2]"), QString("{\"ndft\":\"x\",\"ruleSet\":9,\"spotSize\":0}")})
            QVERIFY2(InspectionSettings::fromJson(broken).isEmpty(), qPrintable(broken));
    }

    void runningEqualsRecount()
    {
        // One million readings, a few over range, added one at a time as they
        // arrive: the figures equal a recount bit for bit and a two-pass
        // reference to rounding.
        InspectionSettings settings = target(RuleSet::SspcPa2, 120, 100, 160);
        QRandomGenerator random(12);
        const int n = 1000000;
        QVector<double> values(n);
        for (double &value : values)
            value = random.bounded(1000) == 0 ? overRange : 60 + random.generateDouble() * 140;

        InspectionStatistics running(settings);
        for (double value : values)
            value == overRange ? running.addOverRange() : running.add(value);
        const InspectionStatistics recount = tally(settings, values.toList());

        QCOMPARE(running.count(), recount.count());
        QVERIFY(running.mean() == recount.mean());
        QVERIFY(running.standardDeviation() == recount.standardDeviation());
        QVERIFY(running.areaMean() == recount.areaMean());
        QCOMPARE(running.spotMeans(), recount.spotMeans());

        double sum = 0;
        int count = 0, below = 0, above = 0;
        for (double value : values) {
            if (value == overRange)
                continue;
            sum += value;
            ++count;
            below += value < 120;
            above += value > 160;
        }
        const double mean = sum / count;
        double squares = 0;
        for (double value : values)
            squares += value == overRange ? 0 : (value - mean) * (value - mean);
        QCOMPARE(running.count() + running.overRangeCount(), n);
        QCOMPARE(running.count(), count);
        QCOMPARE(running.belowNdft(), below);
        QCOMPARE(running.aboveMaximum(), above);
        QVERIFY(std::abs(running.mean() - mean) < 1e-9 * mean);
        QVERIFY(std::abs(running.standardDeviation() - std::sqrt(squares / (count - 1))) < 1e-9);
    }
};


MERIDO_TEST_MAIN(TestInspectionRules)
#include "tst_inspectionrules.moc"
