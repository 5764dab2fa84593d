/*
 * Checks the inspection statistics and rule sets against figures worked by hand. Each test builds
 * settings with target, feeds readings into InspectionStatistics through tally (an infinity stands
 * for an over-range reading), then passes the statistics to InspectionRules::judge. results turns
 * the verdict into one letter per rule, so a whole rule set is checked with one short string.
 * Other tests compare the texts a verdict shows, unit conversion, JSON round trips, and whether
 * running totals match a recount.
 */
#include "device/dmmdata.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/inspectionverdict.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>

// Statistics and rule sets of an inspection, against hand-worked figures.
class TestInspectionRules : public QObject
{
    Q_OBJECT

    static constexpr double none = std::numeric_limits<double>::quiet_NaN();
    // Stands for an "OL" reading; tally reads the sign, so +overRange is above the gauge's range
    // and -overRange below it.
    static constexpr double overRange = std::numeric_limits<double>::infinity();

    // Passing none (NaN) for a limit switches it off: the matching has-flag is false and the limit
    // itself is stored as 0, not NaN. For example, target(ImoPspc, 100, 85, 100) sets both flags.
    static InspectionSettings target(RuleSet rules, double ndft, double minimum = none, double maximum = none)
    {
        // Only the rule set, NDFT and limits are set here; unit, roughness, spot size and job keep
        // whatever a default InspectionSettings holds, and tests change them afterwards.
        InspectionSettings settings;
        settings.ruleSet = rules;
        settings.ndft = ndft;
        settings.hasMinimum = !std::isnan(minimum);
        settings.minimum = settings.hasMinimum ? minimum : 0;
        settings.hasMaximum = !std::isnan(maximum);
        settings.maximum = settings.hasMaximum ? maximum : 0;
        return settings;
    }

    // Readings go in the order given, which matters for SSPC-PA 2: spots are formed from
    // consecutive readings, so a changed order changes the spot means.
    static InspectionStatistics tally(const InspectionSettings &settings, const QList<double> &values)
    {
        InspectionStatistics statistics(settings);
        for (double value : values) {
            // +infinity becomes addOverRange(1) and -infinity becomes addOverRange(-1); every
            // finite value goes through add.
            if (std::isinf(value))
                statistics.addOverRange(value > 0 ? 1 : -1);
            else
                statistics.add(value);
        }
        return statistics;
    }

    static QList<double> repeat(double value, int times) { return QVector<double>(times, value).toList(); }

private slots:
    // The deviation column is the sample deviation (divided by n - 1). For 100 and 110 the mean is
    // 105, the squared deviations sum to 25 + 25 = 50, and 50 / 1 gives sqrt(50).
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
        // The squared deviations from the mean 5 are 9+1+1+1+0+0+4+16 = 32, so the sample variance
        // is 32 / 7, not the 32 / 8 of a population.
        QTest::newRow("textbook set, n - 1") << QList<double>{2, 4, 4, 4, 5, 5, 7, 9} << 8 << 5.0 << std::sqrt(32.0 / 7)
                                             << 2.0 << 9.0;
        // Over-range readings are kept out of the count, mean, spread and extremes. The over-range
        // count at the check below still has to find both of them.
        QTest::newRow("over-range left out") << QList<double>{overRange, 100, overRange, 110} << 2 << 105.0
                                             << std::sqrt(50.0) << 100.0 << 110.0;
    }

    void statistics()
    {
        QFETCH(QList<double>, values);
        QFETCH(int, count);
        // Default settings carry no requirements; the plain statistics must not depend on them.
        const InspectionStatistics s = tally(InspectionSettings(), values);
        QCOMPARE(s.count(), count);
        QCOMPARE(s.overRangeCount(), int(std::count_if(values.begin(), values.end(), [](double v) { return std::isinf(v); })));
        QFETCH(double, mean);
        QFETCH(double, deviation);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QCOMPARE(s.mean(), mean);
        // The mean is compared exactly, but the deviation goes through sqrt, so it gets a small
        // absolute tolerance.
        QVERIFY(std::abs(s.standardDeviation() - deviation) < 1e-12);
        QCOMPARE(s.minimum(), minimum);
        QCOMPARE(s.maximum(), maximum);
        QCOMPARE(s.range(), maximum - minimum);
        // The variation is 100 * deviation / mean, and 0 when the mean is 0, as in the empty case.
        // For 100 and 110 it is 100 * 7.071 / 105, about 6.73 %.
        QVERIFY(std::abs(s.variation() - (mean ? 100 * deviation / mean : 0)) < 1e-9);
    }

    // Worked counts: below 100 are 79.9, 80, 84.9, 89.9, 90 and 99.9 (6). Below 80 is 79.9 alone
    // (1). Below 90 are the first four (4). Below the minimum of 85 are 79.9, 80 and 84.9 (3).
    // Above the maximum of 100 is 100.1 (1). 6 of 8 is 75 %.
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

    // Per rule in order: "p" pass, "f" fail, "-" not judged.
    static QString results(const InspectionVerdict &verdict)
    {
        QString text;
        // The string has one letter per entry of verdict.rules, in the order the rule set lists
        // them, so an empty string means no rule applies.
        for (const RuleResult &rule : verdict.rules)
            text += !rule.judged ? '-' : rule.passed ? 'p' : 'f';
        return text;
    }

    void rules_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<QList<double>>("values"); // in the settings' unit; +/-infinity for OL / -OL
        QTest::addColumn<QString>("results");
        QTest::addColumn<int>("outcome");

        const int pass = InspectionVerdict::Pass;
        const int fail = InspectionVerdict::Fail;
        const int nothing = InspectionVerdict::None;
        const QList<double> four130 = repeat(130, 4);
        // Only the unit label changes; the NDFT and the readings in that row are already written
        // in mils.
        auto inMil = [](InspectionSettings settings) {
            settings.unit = "mil";
            return settings;
        };
        auto rough = [](InspectionSettings settings, double roughness) {
            settings.roughness = roughness;
            return settings;
        };

        // Rules: mean, none below 80 %, fewer than 20 % from 80 % to 100 %, [minimum], [maximum].
        const InspectionSettings iso = target(RuleSet::Iso19840, 120);
        // NDFT 120, so 80 % is 96 and the band runs from 96 up to, but not including, 120. The
        // mean of 96 and four 130s is 616 / 5 = 123.2, which passes. 96 is not below 96, which
        // passes. 1 of 5 is 20 %, which is not less than 20 % and so fails.
        QTest::newRow("ISO: a reading at exactly 80 %, one in five in the band")
            << iso << QList<double>{96} + four130 << "ppf" << fail;
        QTest::newRow("ISO: one in six in the band") << iso << QList<double>{96} + repeat(130, 5) << "ppp" << pass;
        QTest::newRow("ISO: exactly 20 % in the band is not less than 20 %")
            << iso << repeat(100, 2) + repeat(130, 8) << "ppf" << fail;
        QTest::newRow("ISO: 10 % in the band") << iso << QList<double>{100} + repeat(130, 9) << "ppp" << pass;
        QTest::newRow("ISO: just below 80 %") << iso << QList<double>{95.9} + repeat(130, 5) << "pfp" << fail;
        // The mean is 359 / 3 = 119.67, below 120. Both 119s lie in the band: 2 of 3 fails the
        // share rule.
        QTest::newRow("ISO: mean below NDFT") << iso << QList<double>{119, 121, 119} << "fpf" << fail;
        // 267+252+261+254+258+208 = 1500 and 1500 / 6 = 250 exactly, so the mean must not lose the
        // tie to rounding. 208 is above 80 % (200), and 1 of 6 lies in the band.
        QTest::newRow("ISO 250: mean exactly NDFT") << target(RuleSet::Iso19840, 250)
                                                    << QList<double>{267, 252, 261, 254, 258, 208} << "ppp" << pass;
        // The ten readings sum to 1200, a mean of exactly 120. Only 98 lies in the band, since 120
        // itself is not below the NDFT, so 1 of 10 passes.
        QTest::newRow("ISO 120: mean exactly NDFT")
            << iso << QList<double>{124, 123, 123, 121, 98, 120, 123, 123, 124, 121} << "ppp" << pass;
        // With 120.9 the sum is 1199.9, a mean of 119.99, which fails. The band still holds only
        // 98.
        QTest::newRow("ISO 120: mean 0.1 below NDFT")
            << iso << QList<double>{124, 123, 123, 121, 98, 120, 123, 123, 124, 120.9} << "fpp" << fail;
        // 23.60 / 5 = 4.72, so the mean passes. 4.71 and 4.69 lie in the band: 2 of 5 is 40 % and
        // fails.
        QTest::newRow("ISO in mil: mean exactly NDFT") << inMil(target(RuleSet::Iso19840, 4.72))
                                                       << QList<double>{4.73, 4.71, 4.75, 4.69, 4.72} << "ppf" << fail;
        QTest::newRow("ISO in mil: mean exactly NDFT, one in six in the band")
            << inMil(target(RuleSet::Iso19840, 4.72)) << QList<double>{4.73, 4.74, 4.72, 4.72, 4.72, 4.69} << "ppp"
            << pass;
        // The roughness is subtracted before judging: 120.9 counts as 95.9, below 96. The 155s
        // count as 130. The mean, (120.9 + 775) / 6 - 25 = 124.3, still passes.
        QTest::newRow("ISO, roughness 25: 120.9 is below 80 %")
            << rough(iso, 25) << QList<double>{120.9} + repeat(155, 5) << "pfp" << fail;
        QTest::newRow("ISO, roughness 25: 121 is exactly 80 %")
            << rough(iso, 25) << QList<double>{121} + repeat(155, 5) << "ppp" << pass;
        // The sum 870 / 6 = 145, less 25 gives exactly 120. 140 becomes 115, the only reading in
        // the band (1 of 6).
        QTest::newRow("ISO, roughness 25: mean exactly NDFT + 25")
            << rough(iso, 25) << QList<double>{140, 150, 145, 145, 145, 145} << "ppp" << pass;
        // In mils, 4.20 less 1.00 is 3.20, exactly 80 % of 4.00, and 4.19 gives 3.19, which is
        // below it.
        QTest::newRow("ISO in mil, roughness 1.00: 4.20 is exactly 80 %")
            << rough(inMil(target(RuleSet::Iso19840, 4.00)), 1) << QList<double>{4.20} + repeat(6, 5) << "ppp" << pass;
        QTest::newRow("ISO in mil, roughness 1.00: 4.19 is below 80 %")
            << rough(inMil(target(RuleSet::Iso19840, 4.00)), 1) << QList<double>{4.19} + repeat(6, 5) << "pfp" << fail;
        // The maximum is the fourth rule. 300 is not above 300, but 300.1 is.
        QTest::newRow("ISO: maximum exactly and just over") << target(RuleSet::Iso19840, 120, none, 300)
                                                            << QList<double>{130, 300, 300.1} << "pppf" << fail;
        // The maximum is judged on corrected readings too: 325 less 25 is 300, which is not above
        // it.
        QTest::newRow("ISO, roughness 25: the maximum is judged corrected too")
            << rough(target(RuleSet::Iso19840, 120, none, 300), 25) << QList<double>{150, 325} << "pppp" << pass;
        // OL counts above any maximum but stays out of the mean: (120 + 130 + 140) / 3 = 130.
        QTest::newRow("ISO: OL is above the maximum") << target(RuleSet::Iso19840, 100, none, 300)
                                                      << QList<double>{120, 130, 140, overRange} << "pppf" << fail;
        QTest::newRow("ISO: OL without a maximum counts at or above NDFT")
            << target(RuleSet::Iso19840, 100) << QList<double>{overRange, 120, 130, 140} << "ppp" << pass;
        QTest::newRow("ISO: -OL is below 80 %")
            << target(RuleSet::Iso19840, 100) << QList<double>{120, 130, -overRange, 140} << "pfp" << fail;
        QTest::newRow("ISO: 25 % in the band")
            << target(RuleSet::Iso19840, 100) << QList<double>{90, 150, 150, 150} << "ppf" << fail;
        // The -OL readings join the count the band share is taken of: 1 in the band out of 6 is
        // under 20 %, so it passes, while the -OL fail the 80 % rule. The mean uses only the four
        // finite readings.
        QTest::newRow("ISO: two -OL added fail below 80 %")
            << target(RuleSet::Iso19840, 100) << QList<double>{90, 150, 150, 150, -overRange, -overRange} << "pfp"
            << fail;
        // A minimum adds a fourth rule. 109.9 fails it, but lies at or above the NDFT of 100, so
        // it is not in the band.
        QTest::newRow("ISO: a minimum is a rule of its own") << target(RuleSet::Iso19840, 100, 110)
                                                             << QList<double>{109.9, 120, 130, 140, 150} << "pppf" << fail;
        // With no finite reading the mean is not judged ("-"). -OL still fails 80 %, and nothing
        // lies in the band.
        QTest::newRow("ISO: only over-range readings, no maximum") << iso << QList<double>{overRange, -overRange}
                                                                   << "-fp" << fail;
        QTest::newRow("ISO: only OL, with a maximum") << target(RuleSet::Iso19840, 100, none, 300)
                                                      << QList<double>{overRange} << "-ppf" << fail;

        // Rules: at least 90 % at or above NDFT, none below 90 %, [minimum], [maximum].
        const InspectionSettings imo = target(RuleSet::ImoPspc, 120);
        // NDFT 120, so 90 % is 108. 9 of 10 at 120 is exactly 90 %, and 108 is not below 108.
        QTest::newRow("IMO: exactly 90 % at NDFT, the rest at exactly 90 %")
            << imo << repeat(120, 9) + QList<double>{108} << "pp" << pass;
        QTest::newRow("IMO: 80 % at NDFT") << imo << repeat(130, 8) + QList<double>{110, 110} << "fp" << fail;
        QTest::newRow("IMO: one below 90 %") << imo << repeat(130, 9) + QList<double>{107.9} << "pf" << fail;
        QTest::newRow("IMO: over the maximum") << target(RuleSet::ImoPspc, 120, none, 200)
                                               << QList<double>{130, 201} << "ppf" << fail;
        QTest::newRow("IMO: a minimum is a rule of its own") << target(RuleSet::ImoPspc, 120, 125)
                                                             << repeat(130, 9) + QList<double>{120} << "ppf" << fail;
        // 9 of 11 at the NDFT is 81.8 %, which fails. Each -OL lies below 90 %.
        QTest::newRow("IMO: -OL is below 90 %") << imo << repeat(130, 9) + repeat(-overRange, 2) << "ff" << fail;
        // Both OL readings count at or above the NDFT: 19 of 20 is 95 %. 95 is not below 90.
        QTest::newRow("IMO: OL without a maximum is at or above NDFT")
            << target(RuleSet::ImoPspc, 100) << repeat(overRange, 2) + QList<double>{95} + repeat(100, 17) << "pp"
            << pass;

        // LimitsOnly has a rule for each limit set, and the NDFT plays no part.
        const InspectionSettings limits = target(RuleSet::LimitsOnly, 0, 100, 200);
        QTest::newRow("limits: both ends exactly") << limits << QList<double>{100, 200} << "pp" << pass;
        QTest::newRow("limits: below the minimum") << limits << QList<double>{99.9, 150} << "fp" << fail;
        QTest::newRow("limits: OL above the maximum") << limits << QList<double>{150, overRange} << "pf" << fail;
        QTest::newRow("limits: -OL below the minimum") << limits << QList<double>{150, -overRange} << "fp" << fail;
        // With no minimum there is no rule for -OL to fail, so it is left out.
        QTest::newRow("limits: -OL without a minimum is not judged")
            << target(RuleSet::LimitsOnly, 0, none, 200) << QList<double>{150, -overRange} << "p" << pass;
        // No rule at all gives an empty string and the outcome None.
        QTest::newRow("limits: NDFT alone judges nothing") << target(RuleSet::LimitsOnly, 120) << QList<double>{1}
                                                           << "" << nothing;

        // Rules: spot means, area mean.
        const InspectionSettings sspc = target(RuleSet::SspcPa2, 120, 100, 150);
        // Spot means are 80 and 180 exactly; the area mean is 780 / 6 = 130.
        QTest::newRow("SSPC: spots at exactly 80 % of min and 120 % of max")
            << sspc << QList<double>{70, 80, 90, 170, 180, 190} << "pp" << pass;
        QTest::newRow("SSPC: a spot just below 80 % of min")
            << sspc << QList<double>{79, 79, 79, 181, 181, 181} << "fp" << fail;
        QTest::newRow("SSPC: area mean above max, spots within") << sspc << QList<double>{175, 175, 175} << "pf"
                                                                 << fail;
        // The fifteen readings sum to 1500, an area mean of exactly 100.
        QTest::newRow("SSPC: area mean exactly the minimum")
            << sspc << QList<double>{107, 106, 100, 101, 93, 97, 99, 107, 97, 96, 96, 97, 106, 104, 94} << "pp" << pass;
        // (3.15 + 3.15 + 3.30) / 3 = 3.20, exactly 80 % of 4. In the next row 9.59 / 3 = 3.1967
        // falls below it.
        QTest::newRow("SSPC in mil: a spot mean exactly 80 % of min")
            << inMil(target(RuleSet::SspcPa2, 0, 4, 6)) << QList<double>{3.15, 3.15, 3.30, 5, 5, 5} << "pp" << pass;
        QTest::newRow("SSPC in mil: a spot mean just below 80 % of min")
            << inMil(target(RuleSet::SspcPa2, 0, 4, 6)) << QList<double>{3.15, 3.15, 3.29, 5, 5, 5} << "fp" << fail;
        // The lone 10 starts a fourth reading's spot that is not yet complete; it is left out of
        // both rules.
        QTest::newRow("SSPC: incomplete last spot is not judged")
            << sspc << QList<double>{120, 120, 120, 10} << "pp" << pass;
        QTest::newRow("SSPC: no complete spot yet") << sspc << QList<double>{120, 120} << "--" << nothing;
        // OL puts its spot outside the spot limits. The spot still ends after three readings, so
        // 120, 120, 120 form the second spot.
        QTest::newRow("SSPC: a spot with OL is outside, the next keeps its readings")
            << sspc << QList<double>{120, overRange, 120, 120, 120, 120} << "fp" << fail;
        QTest::newRow("SSPC: only OL") << sspc << repeat(overRange, 3) << "f-" << fail;
        QTest::newRow("SSPC: a spot with -OL has no mean and fails")
            << sspc << QList<double>{120, -overRange, 120, 120, 120, 120} << "fp" << fail;
        // Without a minimum the NDFT takes its place: 80 % of 120 is 96, and the 96 spot passes.
        QTest::newRow("SSPC: NDFT stands for a missing minimum")
            << target(RuleSet::SspcPa2, 120) << QList<double>{96, 96, 96, 500, 500, 500} << "pp" << pass;

        QTest::newRow("no requirements") << InspectionSettings() << QList<double>{1, 2} << "" << nothing;
    }

    void rules()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(QList<double>, values);
        QFETCH(QString, results);
        QFETCH(int, outcome);
        // The verdict comes from statistics built in arrival order, the same path the page uses
        // for live readings.
        const InspectionVerdict verdict = InspectionRules::judge(tally(settings, values));
        QCOMPARE(this->results(verdict), results);
        QCOMPARE(int(verdict.outcome), outcome);
    }

    // What the verdict says beside its rules, and figures shown beside a
    // limit that never look to contradict the result.
    void texts_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("measured");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QStringList>("notes");

        // Figures are shown with one decimal unless that would hide the result; then more decimals
        // are shown, and the required figure uses the same precision.
        const InspectionSettings iso = target(RuleSet::Iso19840, 250);
        const QStringList noMaximum{"No maximum specified"};
        QTest::newRow("mean exactly NDFT") << iso << QList<double>{267, 252, 261, 254, 258, 208} << 0 << "250.0 µm"
                                           << "at least 250.0 µm" << noMaximum;
        // The mean is 249.95. At one decimal it would read 250.0 beside "at least 250.0", so both
        // are written with two decimals.
        QTest::newRow("mean 0.05 below NDFT") << iso << QList<double>{250, 249.9} << 0 << "249.95 µm"
                                              << "at least 250.00 µm" << noMaximum;
        // 501 / 2500 is 20.04 %, which reads 20.0 % and fails. Less than 20 % of 2500 means at
        // most 499, and the required text gives that count.
        QTest::newRow("501 of 2500 in the band") << target(RuleSet::Iso19840, 100) << repeat(90, 501) + repeat(110, 1999)
                                                 << 2 << "501 (20.0 %)" << "less than 20 % (at most 499 of 2500)"
                                                 << noMaximum;
        // 8999 / 10000 is 89.99 %, written with two decimals so it does not read as 90 %.
        QTest::newRow("8999 of 10000 at NDFT") << target(RuleSet::ImoPspc, 100) << repeat(100, 8999) + repeat(95, 1001)
                                               << 0 << "8999 (89.99 %)" << "at least 90 % (9000 of 10000)"
                                               << noMaximum;
        QTest::newRow("one reading of 10000 below 80 %")
            << target(RuleSet::Iso19840, 100) << QList<double>{79.9} + repeat(100, 9999) << 1 << "1 (0.01 %)"
            << "none below 80.0 µm" << noMaximum;
        // 80 % of 120.3 is 96.24, which needs two decimals.
        QTest::newRow("80 % of an NDFT off the grid") << target(RuleSet::Iso19840, 120.3) << QList<double>{130} << 1
                                                      << "0 (0.0 %)" << "none below 96.24 µm" << noMaximum;
        // Rule 3 is the maximum: only the OL, 1 of 5, lies above it. The two -OL readings are
        // named in a note.
        QTest::newRow("over-range readings named") << target(RuleSet::Iso19840, 100, none, 300)
                                                   << QList<double>{120, -overRange, 130, -overRange, overRange} << 3
                                                   << "1 (20.0 %)" << "none above 300.0 µm"
                                                   << QStringList{"2 readings below the gauge's range (-OL) counted "
                                                                  "below every lower limit"};
        QTest::newRow("IMO: OL counted at or above NDFT, not called unjudged")
            << target(RuleSet::ImoPspc, 100) << repeat(overRange, 2) + QList<double>{95} + repeat(100, 17) << 0
            << "19 (95.0 %)" << "at least 90 % (18 of 20)" << noMaximum;
        QTest::newRow("-OL without a lower limit is not judged")
            << target(RuleSet::LimitsOnly, 0, none, 200) << QList<double>{150, -overRange} << 0 << "0 (0.0 %)"
            << "none above 200.0 µm" << QStringList{"1 reading over range not judged"};
        // Spot limits 80 to 180 follow from a minimum of 100 and a maximum of 150.
        QTest::newRow("SSPC: -OL leaves its spot without a mean")
            << target(RuleSet::SspcPa2, 0, 100, 150) << QList<double>{120, -overRange, 120} << 0
            << "1 of 1 outside (1 over range)" << "80.0 µm – 180.0 µm"
            << QStringList{"1 reading below the gauge's range (-OL): its spot has no mean and fails"};
        // With no readings the measured text is a dash, and a share rule states no count.
        QTest::newRow("no readings yet: the mean") << target(RuleSet::Iso19840, 120) << QList<double>{} << 0 << "—"
                                                   << "at least 120.0 µm" << noMaximum;
        QTest::newRow("no readings yet: a share") << target(RuleSet::Iso19840, 120) << QList<double>{} << 2 << "—"
                                                  << "less than 20 %" << noMaximum;
        QTest::newRow("no readings yet: IMO") << target(RuleSet::ImoPspc, 120) << QList<double>{} << 0 << "—"
                                              << "at least 90 %" << noMaximum;
        QTest::newRow("IMO with a maximum") << target(RuleSet::ImoPspc, 100, none, 300) << QList<double>{120} << 0
                                            << "1 (100.0 %)" << "at least 90 % (1 of 1)" << QStringList();
        // 125 less the roughness of 25 is 100, exactly the NDFT. The OL reading stays out of the
        // mean.
        QTest::newRow("one over range, with a correction")
            << [] {
                   InspectionSettings s = target(RuleSet::Iso19840, 100);
                   s.roughness = 25;
                   return s;
               }()
            << QList<double>{125, overRange} << 0 << "100.0 µm" << "at least 100.0 µm"
            << noMaximum + QStringList{"Readings judged less the roughness correction of 25.0 µm"};
        // Spot 1 holds the OL, spot 2 is 120s, and the seventh reading starts spot 3, which is not
        // yet judged.
        QTest::newRow("SSPC: spots with OL and an incomplete one")
            << target(RuleSet::SspcPa2, 0, 100, 150) << QList<double>{120, overRange, 120, 120, 120, 120, 120} << 0
            << "1 of 2 outside (1 over range)" << "80.0 µm – 180.0 µm" << QStringList{"Spot 3 incomplete: 1 of 3 readings, not judged yet"};
        // 11.99 / 3 = 3.9967, written 3.997 mil so it does not read as 4.000. Rule 1 is the area
        // mean.
        QTest::newRow("SSPC: area mean just below the minimum in mil")
            << [] {
                   InspectionSettings s = target(RuleSet::SspcPa2, 0, 4, 6);
                   s.unit = "mil";
                   return s;
               }()
            << QList<double>{4, 4, 3.99} << 1 << "3.997 mil" << "4.000 mil – 6.000 mil" << QStringList();
    }

    void texts()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(QList<double>, values);
        QFETCH(int, rule);
        const InspectionVerdict verdict = InspectionRules::judge(tally(settings, values));
        QVERIFY(rule < verdict.rules.size());
        QTEST(verdict.rules.at(rule).measured, "measured");
        QTEST(verdict.rules.at(rule).required, "required");
        QTEST(verdict.notes, "notes");
    }

    // Requirements entered in one unit judge readings measured in the other
    // exactly: 4.00 mil is 101.6 µm, 100.0 µm is 3.937... mil.
    void unitsMeetExactly_data()
    {
        QTest::addColumn<QString>("settingsUnit");
        QTest::addColumn<double>("ndft");
        QTest::addColumn<QString>("readingUnit");
        QTest::addColumn<double>("reading");
        QTest::addColumn<bool>("atLeast80");
        QTest::addColumn<bool>("atLeastNdft");

        // 4.00 mil is 101.6 µm and 80 % of it is 81.28 µm; 127.0 µm is 5.00 mil and 80 % of it is
        // 4.00 mil.
        QTest::newRow("NDFT 4.00 mil, 101.6 µm") << "mil" << 4.0 << "um" << 101.6 << true << true;
        QTest::newRow("NDFT 4.00 mil, 101.5 µm") << "mil" << 4.0 << "um" << 101.5 << true << false;
        QTest::newRow("NDFT 4.00 mil, 81.3 µm is 80 %") << "mil" << 4.0 << "um" << 81.28 << true << false;
        QTest::newRow("NDFT 4.00 mil, 81.2 µm") << "mil" << 4.0 << "um" << 81.2 << false << false;
        QTest::newRow("NDFT 127.0 µm, 5.00 mil") << "um" << 127.0 << "mil" << 5.0 << true << true;
        QTest::newRow("NDFT 127.1 µm, 5.00 mil") << "um" << 127.1 << "mil" << 5.0 << true << false;
        QTest::newRow("NDFT 127.0 µm, 4.00 mil is 80 %") << "um" << 127.0 << "mil" << 4.0 << true << false;
        QTest::newRow("NDFT 127.0 µm, 3.99 mil") << "um" << 127.0 << "mil" << 3.99 << false << false;
    }

    void unitsMeetExactly()
    {
        QFETCH(QString, settingsUnit);
        QFETCH(double, ndft);
        QFETCH(QString, readingUnit);
        QFETCH(double, reading);
        QFETCH(bool, atLeast80);
        QFETCH(bool, atLeastNdft);
        InspectionSettings settings = target(RuleSet::Iso19840, ndft);
        settings.unit = settingsUnit;
        const bool um = readingUnit == "um";
        // The reading holds its value in both units, each written directly, so neither unit picks
        // up a conversion error.
        std::unique_ptr<DmmData> data(makeReading(um ? reading : reading * 25.4, readingUnit));
        data->setValueMil(um ? reading / 25.4 : reading);
        // Judged the same whatever unit the item shows.
        for (const QString itemUnit : {"um", "mil"}) {
            const InspectionStatistics s = InspectionStatistics::of({data.get()}, itemUnit, settings);
            QCOMPARE(s.below80() == 0, atLeast80);
            QCOMPARE(s.belowNdft() == 0, atLeastNdft);
            QCOMPARE(settings.convertedTo(itemUnit).readingLimits().isOutside(data.get()), !atLeast80);
        }
    }

    // Readings drawn at random in whole µm or hundredths of a mil around an
    // NDFT, many with a mean of exactly the NDFT: the verdict of every rule
    // is the same in any order and equals a recount in plain integers.
    void verdictIsExact()
    {
        // A fixed seed makes every run draw the same 3000 cases.
        QRandomGenerator random(18);
        for (int trial = 0; trial < 3000; ++trial) {
            const bool um = trial % 2 == 0;
            // Values are whole steps divided by scale: tenths of a µm or hundredths of a mil. The
            // recount below works on the integer steps.
            const int scale = um ? 10 : 100; // steps of the gauge per unit
            // The NDFT is a whole number of steps. In µm it is a multiple of 10, a whole µm from
            // 40 to 339.
            const int ndft = um ? 10 * (40 + random.bounded(300)) : 150 + random.bounded(1200);
            const int n = 5 + random.bounded(36);
            QList<int> steps;
            qint64 sum = 0;
            for (int i = 0; i < n - 1; ++i) {
                // Each reading lies from 75 % up to, but not including, 125 % of the NDFT, rounded
                // down to a step.
                steps << int(ndft * (0.75 + random.bounded(0.5)));
                sum += steps.last();
            }
            // The last reading makes the total exactly n * ndft, so the mean equals the NDFT.
            // Every third trial shifts it by -1, 0 or +1 step. qMax keeps it at 0 or more when the
            // other readings already pass the total, and then the mean is no longer exact.
            steps << int(qMax<qint64>(0, qint64(n) * ndft - sum + (trial % 3 == 0 ? random.bounded(3) - 1 : 0)));
            sum += steps.last();
            // Trials cycle through ISO in µm, ISO in mil, IMO in µm and IMO in mil.
            InspectionSettings settings = target(trial % 4 < 2 ? RuleSet::Iso19840 : RuleSet::ImoPspc,
                                                 double(ndft) / scale);
            settings.unit = um ? "um" : "mil";

            int below80 = 0, below90 = 0, below = 0;
            for (int v : steps) {
                // These are integer forms of v < 0.8 * ndft and v < 0.9 * ndft, so they need no
                // rounding.
                below80 += 5 * v < 4 * ndft;
                below90 += 10 * v < 9 * ndft;
                below += v < ndft;
            }
            const QString expected = settings.ruleSet == RuleSet::Iso19840
                                         ? QString("%1%2%3")
                                               .arg(sum >= qint64(n) * ndft ? 'p' : 'f')
                                               .arg(below80 == 0 ? 'p' : 'f')
                                               .arg(5 * (below - below80) < n ? 'p' : 'f')
                                         : QString("%1%2").arg(10 * (n - below) >= 9 * n ? 'p' : 'f').arg(below90 == 0 ? 'p' : 'f');
            for (int order = 0; order < 3; ++order) {
                // Three shuffles check that arrival order never changes the result.
                std::shuffle(steps.begin(), steps.end(), random);
                QList<double> values;
                for (int v : steps)
                    values << double(v) / scale;
                QCOMPARE(results(InspectionRules::judge(tally(settings, values))), expected);
            }
        }
    }

    void spotsAreReported()
    {
        InspectionSettings settings = target(RuleSet::SspcPa2, 120, 100, 150);
        // The readings form spots 100, 110, 120 (mean 110) and 70, 90, 80 (mean 80), and the last
        // 7 starts a spot of its own. 80 is exactly 80 % of the minimum, so no spot fails. The
        // area mean takes only the six readings of complete spots: 570 / 6 = 95.
        const InspectionStatistics s = tally(settings, {100, 110, 120, 70, 90, 80, 7});
        QCOMPARE(s.spots().size(), 2);
        QCOMPARE(s.spotMean(s.spots().at(0)), 110.0);
        QCOMPARE(s.spotMean(s.spots().at(1)), 80.0);
        QCOMPARE(s.failingSpots(), 0);
        QCOMPARE(s.pendingSpotReadings(), 1);
        QCOMPARE(s.areaMean(), 95.0);
    }

    // A spot mean is written at the places where it reads as its result
    // against the spot limits, 80 % of the minimum and 120 % of the maximum.
    void spotMeanNeverReadsAsItsLimit_data()
    {
        QTest::addColumn<InspectionSettings>("settings");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<bool>("passed");

        const InspectionSettings um = target(RuleSet::SspcPa2, 0, 100, 150);
        InspectionSettings mil = target(RuleSet::SspcPa2, 0, 4, 6);
        mil.unit = "mil";
        // 239.9 / 3 = 79.967, written 79.97 because 80.0 would read as a pass.
        QTest::newRow("79.967 below 80.0") << um << QList<double>{79.9, 80, 80} << "79.97" << false;
        QTest::newRow("exactly 80.0") << um << QList<double>{80, 80, 80} << "80.0" << true;
        // 360.1 / 3 = 180.033, written 180.03 so it does not read as the limit 180.0.
        QTest::newRow("180.033 above 180.0") << um << QList<double>{180, 180, 180.1} << "180.03" << false;
        // 9.59 / 3 = 3.1967 mil, written 3.197 because 3.20 would read as the limit.
        QTest::newRow("mil: 3.1967 below 3.20") << mil << QList<double>{3.19, 3.20, 3.20} << "3.197" << false;
        QTest::newRow("over range") << um << QList<double>{80, overRange, 80} << "OL" << false;
    }

    void spotMeanNeverReadsAsItsLimit()
    {
        QFETCH(InspectionSettings, settings);
        QFETCH(QList<double>, values);
        const InspectionStatistics s = tally(settings, values);
        QCOMPARE(s.spots().size(), 1);
        QTEST(InspectionRules::spotMeanText(s, 0), "mean");
        QTEST(s.spots().at(0).passed, "passed");
    }

    // The statistics never show a share of nothing, nor a maximum that seems
    // to disagree with the readings above the maximum.
    void statisticsTextsSayWhatTheyCount()
    {
        const InspectionSettings iso = target(RuleSet::Iso19840, 120, none, 300);
        // With no readings a share is a dash rather than "0 (0.0 %)".
        const StatisticsTexts empty(tally(iso, {}));
        QCOMPARE(empty.belowNdft, QString("—"));
        QCOMPARE(empty.aboveMaximum, QString("—"));
        // The maximum shown is the largest finite reading. The count above the maximum still
        // includes both OL: 2 of 4 is 50 %.
        const StatisticsTexts overRanges(tally(iso, {130, 120, overRange, overRange}));
        QCOMPARE(overRanges.maximum, QString("130.0 µm"));
        QCOMPARE(overRanges.aboveMaximum, QString("2 (50.0 %), 2 over range"));
    }

    // Each 5 complete spots are an area judged on its own mean.
    void areasAreJudgedApart_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("lines"); // rule: measured, result
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QStringList>("notes");

        // Fifteen readings make one area of five spots of three.
        const QList<double> low = repeat(85, 15), high = repeat(130, 15);
        QTest::newRow("85 then 130: area 1 fails, area 2 passes")
            << low + high << QStringList{"PA 2 area 1 mean: 85.0 µm pass=0", "PA 2 area 2 mean: 130.0 µm pass=1"}
            << int(InspectionVerdict::Fail) << QStringList();
        // Twelve readings make four spots, short of a full area, so the single area mean is
        // judged: (510 + 780) / 12 = 107.5.
        QTest::newRow("fewer than 5 spots: the one area")
            << repeat(85, 6) + repeat(130, 6) << QStringList{"PA 2 area mean: 107.5 µm pass=1"}
            << int(InspectionVerdict::Pass) << QStringList();
        // After the 15 high readings, the seven 85s make two complete spots and one reading of
        // spot 8. Area 2 and spot 8 are only named in notes.
        QTest::newRow("area 2 under way is named, not judged")
            << high + repeat(85, 7) << QStringList{"PA 2 area 1 mean: 130.0 µm pass=1"} << int(InspectionVerdict::Pass)
            << QStringList{"PA 2 area 2 incomplete: 2 of 5 spots, not judged yet",
                           "Spot 8 incomplete: 1 of 3 readings, not judged yet"};
        QList<double> many;
        // Twelve areas, where area 4 (counting from 0) is low. With more than 10 areas the area
        // rules fold into one line that counts the areas outside.
        for (int a = 0; a < 12; ++a)
            many += a == 4 ? low : high;
        QTest::newRow("past 10 areas, one line") << many << QStringList{"PA 2 area means (5 spots each): 1 of 12 outside pass=0"}
                                                 << int(InspectionVerdict::Fail) << QStringList();
    }

    void areasAreJudgedApart()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, lines);
        // The minimum is 100 with no maximum. Only area rules are collected, so the spot rule does
        // not affect the lines.
        const InspectionVerdict verdict = InspectionRules::judge(tally(target(RuleSet::SspcPa2, 0, 100), values));
        QStringList areaLines;
        for (const RuleResult &rule : verdict.rules) {
            if (rule.rule.startsWith("PA 2 area"))
                areaLines << QStringLiteral("%1: %2 pass=%3").arg(rule.rule, rule.measured).arg(rule.passed);
        }
        QCOMPARE(areaLines, lines);
        QTEST(int(verdict.outcome), "outcome");
        QTEST(verdict.notes, "notes");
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
        // The readings are freed once both statistics exist, so nothing below may use them.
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
        // The required figure is converted and written in mils with two decimals.
        QCOMPARE(b.rules.first().required, QString("at least 10.00 mil"));

        // Converting back to µm must give the entered figures again, to rounding.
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
        // The job text includes quotes, commas and a line break, which the JSON must carry
        // unchanged.
        settings.job = {"Bridge 7", "Girder \"A\"", "North span, 2nd bay", "A. Inspector", "SN 1234", "Line 1\nLine 2"};
        settings.areaSize = 1076.4;
        settings.coat = "2 of 3, intermediate";
        settings.requiredReadings = 40;
        QCOMPARE(InspectionSettings::fromJson(settings.toJson()), settings);
        // Area size and coat alone are worth keeping.
        InspectionSettings sized;
        sized.areaSize = 12.5;
        QVERIFY(!sized.isEmpty());
        QCOMPARE(InspectionSettings::fromJson(sized.toJson()), sized);
        QVERIFY(InspectionSettings().isEmpty());
        QCOMPARE(InspectionSettings::fromJson(InspectionSettings().toJson()), InspectionSettings());
        // Empty text, broken JSON, an array, and values of the wrong type or out of range must
        // each give empty settings.
        for (const QString &broken : {QString(), QString("{"), QString("[1,2]"), QString("{\"ndft\":\"x\",\"ruleSet\":9,\"spotSize\":0}")})
            QVERIFY2(InspectionSettings::fromJson(broken).isEmpty(), qPrintable(broken));
    }

    void runningEqualsRecount()
    {
        // One million readings, a few over range, added one at a time as they
        // arrive: the figures equal a recount bit for bit and a two-pass
        // reference to rounding.
        InspectionSettings settings = target(RuleSet::SspcPa2, 120, 100, 160);
        // Fixed seed. About one reading in 1000 is OL; the others run from 60.0 to 199.9 in
        // tenths.
        QRandomGenerator random(12);
        const int n = 1000000;
        QVector<double> values(n);
        for (double &value : values)
            value = random.bounded(1000) == 0 ? overRange : 60 + random.bounded(1400) / 10.0;

        InspectionStatistics running(settings);
        // Readings are added one at a time, as they would arrive, and the result is compared with
        // tally's pass over the same list.
        for (double value : values)
            value == overRange ? running.addOverRange() : running.add(value);
        const InspectionStatistics recount = tally(settings, values.toList());

        QCOMPARE(running.count(), recount.count());
        // == is used instead of QCOMPARE, whose double comparison allows fuzz, because the figures
        // must match bit for bit.
        QVERIFY(running.mean() == recount.mean());
        QVERIFY(running.standardDeviation() == recount.standardDeviation());
        QVERIFY(running.areaMean() == recount.areaMean());
        QCOMPARE(running.spots().size(), recount.spots().size());
        QVERIFY(running.areaSum() == recount.areaSum());

        double sum = 0;
        int count = 0, below = 0, above = 0;
        for (double value : values) {
            if (value == overRange) {
                // The reference counts each OL above the maximum of 160 and leaves it out of the
                // mean and the count below the NDFT.
                ++above; // "OL" lies above any maximum
                continue;
            }
            sum += value;
            ++count;
            below += value < 120;
            above += value > 160;
        }
        const double mean = sum / count;
        double squares = 0;
        for (double value : values)
            squares += value == overRange ? 0 : (value - mean) * (value - mean);
        // Every reading is counted exactly once, either as a reading or as over range.
        QCOMPARE(running.count() + running.overRangeCount(), n);
        QCOMPARE(running.count(), count);
        QCOMPARE(running.belowNdft(), below);
        QCOMPARE(running.aboveMaximum(), above);
        // Against the two-pass reference the mean needs only agree relative to its size, and the
        // deviation to within 1e-9.
        QVERIFY(std::abs(running.mean() - mean) < 1e-9 * mean);
        QVERIFY(std::abs(running.standardDeviation() - std::sqrt(squares / (count - 1))) < 1e-9);
    }
};


MERIDO_TEST_MAIN(TestInspectionRules)
#include "tst_inspectionrules.moc"
