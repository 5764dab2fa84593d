/*
 * Checks that InspectionStatistics, kept up to date through exclusionChanged as single readings
 * are excluded or included again, gives the same figures as a fresh InspectionStatistics::of over
 * the same list. It also checks that spots and the ItemData readouts skip excluded readings. The
 * Readings vector owns every reading, and the statistics and the items only get raw pointers to
 * them. Each step flips a reading's exclusion, then calls exclusionChanged with the full list and
 * that reading's index, then compares. figures turns all the figures into one string, so a single
 * QCOMPARE checks them all.
 */
#include "device/dmmdata.h"
#include "inspection/inspectionstatistics.h"
#include "items/itemdata.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

#include <cstring>
#include <memory>

// Registering RuleSet lets QFETCH take it from the rows of exclusionMatchesRecount_data.
Q_DECLARE_METATYPE(RuleSet)

// Excluded readings: the running figures after an exclusion or an inclusion
// are exactly those of a recount, and an excluded reading counts nowhere.
class TestExclusions : public QObject
{
    Q_OBJECT

    using Readings = std::vector<std::unique_ptr<DmmData>>;

    // The pointers stay valid only while the Readings that own them live, so callers keep both in
    // scope together.
    static QList<DmmData *> list(const Readings &readings)
    {
        QList<DmmData *> result;
        for (const auto &reading : readings)
            result << reading.get();
        return result;
    }

    // Every figure and spot as text, doubles by their bits, so that equal
    // texts mean bit-identical statistics.
    static QString figures(const InspectionStatistics &s, bool withPlaces = true)
    {
        // Copying the double's bytes into a quint64 gives its exact bit pattern, so two figures
        // that would print alike but differ in the last bit still compare unequal.
        auto bits = [](double value) {
            quint64 raw;
            std::memcpy(&raw, &value, sizeof raw);
            return QString::number(raw, 16);
        };
        QString text = QStringLiteral("total %1 count %2 mean %3 raw %4 sd %5 min %6 max %7 cv %8 shares %9 %10 %11 %12 %13")
                           .arg(s.total())
                           .arg(s.count())
                           .arg(bits(s.mean()), bits(s.rawMean()), bits(s.standardDeviation()))
                           .arg(s.lowestSteps())
                           .arg(s.highestSteps())
                           .arg(bits(s.variation()))
                           .arg(s.belowNdft())
                           .arg(s.below80())
                           .arg(s.below90())
                           .arg(s.belowMinimum())
                           .arg(s.aboveMaximum());
        text += QStringLiteral(" over %1 unjudged %2 pending %3 failing %4 areas %5/%6 mean %7")
                    .arg(s.overRangeCount())
                    .arg(s.unjudgedCount())
                    .arg(s.pendingSpotReadings())
                    .arg(s.failingSpots())
                    .arg(s.areas().size())
                    .arg(s.failingAreas())
                    .arg(bits(s.areaMean()));
        // A spot's first and last are indices into the list the statistics were built from, so
        // they only mean the same thing when both sides were built from the same list.
        for (const InspectionStatistics::Spot &spot : s.spots()) {
            text += QStringLiteral(" [%1 %2 %3").arg(qint64(spot.sum)).arg(spot.overRange).arg(spot.passed);
            if (withPlaces)
                text += QStringLiteral(" %1-%2").arg(spot.first).arg(spot.last);
            text += QLatin1Char(']');
        }
        for (const InspectionStatistics::Area &area : s.areas())
            text += QStringLiteral(" {%1 %2 %3}").arg(qint64(area.sum)).arg(area.measuredSpots).arg(area.passed);
        return text;
    }

    // Every rule set gets an NDFT of 120 and a maximum of 180. ISO 19840 adds a roughness of 25,
    // SSPC-PA 2 uses spots of 3 readings, and LimitsOnly drops the NDFT to 0 and judges against a
    // minimum of 100 instead.
    static InspectionSettings target(RuleSet rules)
    {
        InspectionSettings settings;
        settings.ruleSet = rules;
        settings.ndft = 120;
        settings.hasMaximum = true;
        settings.maximum = 180;
        if (rules == RuleSet::Iso19840)
            settings.roughness = 25;
        if (rules == RuleSet::SspcPa2)
            settings.spotSize = 3;
        if (rules == RuleSet::LimitsOnly) {
            settings.ndft = 0;
            settings.hasMinimum = true;
            settings.minimum = 100;
        }
        return settings;
    }

    // Readings about the NDFT, with a few over range either way.
    static Readings randomReadings(QRandomGenerator &random, int count)
    {
        Readings readings;
        for (int i = 0; i < count; ++i) {
            // The draw runs from 0 to 39, so a reading is over range high 1 time in 40 and low 1
            // time in 40. Otherwise 60 plus a draw from 0 to 1399 divided by 10 gives 60.0 to
            // 199.9 in steps of 0.1. That range falls on both sides of the minimum of 100, the
            // NDFT of 120 and the maximum of 180.
            const quint32 draw = random.bounded(40);
            if (draw == 0)
                readings.emplace_back(makeOverRangeReading(1));
            else if (draw == 1)
                readings.emplace_back(makeOverRangeReading(-1));
            else
                readings.emplace_back(makeReading(60 + random.bounded(1400) / 10.0));
        }
        return readings;
    }

private slots:
    void exclusionMatchesRecount_data()
    {
        QTest::addColumn<RuleSet>("rules");
        QTest::newRow("limits only") << RuleSet::LimitsOnly;
        QTest::newRow("ISO 19840 with a roughness correction") << RuleSet::Iso19840;
        QTest::newRow("IMO PSPC") << RuleSet::ImoPspc;
        QTest::newRow("SSPC-PA 2, spots of 3") << RuleSet::SspcPa2;
    }

    // Random exclusions and inclusions one after the other, each checked
    // against a recount of the item as it then stands and against the
    // statistics of the included readings alone.
    void exclusionMatchesRecount()
    {
        QFETCH(RuleSet, rules);
        const InspectionSettings settings = target(rules);
        // A fixed seed draws the same readings and steps on every run, so a failure repeats.
        QRandomGenerator random(20);
        for (int round = 0; round < 20; ++round) {
            // Each round has 40 to 79 readings.
            const Readings readings = randomReadings(random, 40 + int(random.bounded(40)));
            const QList<DmmData *> all = list(readings);
            InspectionStatistics running = InspectionStatistics::of(all, QStringLiteral("um"), settings);
            // Taken before any exclusion, to compare with once everything is included again.
            const QString untouched = figures(running);
            for (int step = 0; step < 12; ++step) {
                // Mostly near the end, as an inspector sets aside a reading
                // just taken, and sometimes anywhere.
                const int size = all.size();
                // A nonzero draw from 0 to 2 (two times in three) picks one of the last six
                // readings. For example, with 50 readings the index is 44 to 49. Otherwise any
                // index from 0 to size − 1 can be picked.
                const int index = random.bounded(3) ? size - 1 - int(random.bounded(qMin(size, 6))) : int(random.bounded(size));
                DmmData *reading = all.at(index);
                // An empty reason includes the reading again, so drawing the same index twice
                // undoes the first change.
                reading->setExclusion(reading->isExcluded() ? QString() : QStringLiteral("Probe misplaced"));
                running.exclusionChanged(all, index);

                const InspectionStatistics recount = InspectionStatistics::of(all, QStringLiteral("um"), settings);
                // The running statistics and the recount are built over the same list, so their
                // spot places must match too.
                QCOMPARE(figures(running), figures(recount));
                QList<DmmData *> included;
                for (DmmData *kept : all) {
                    if (!kept->isExcluded())
                        included << kept;
                }
                const InspectionStatistics subset = InspectionStatistics::of(included, QStringLiteral("um"), settings);
                // The subset list leaves excluded readings out and shifts the later indices, so
                // spot places are left out of this comparison.
                QCOMPARE(figures(running, false), figures(subset, false));
            }
            // Everything included again: bit for bit as before any exclusion.
            for (int index = 0; index < all.size(); ++index) {
                // Each reading included again gets its own exclusionChanged call, in index order.
                if (all.at(index)->isExcluded()) {
                    all.at(index)->setExclusion(QString());
                    running.exclusionChanged(all, index);
                }
            }
            QCOMPARE(figures(running), untouched);
        }
    }

    // An excluded reading is as if it had never been taken: the spot it was
    // in is completed by the next reading.
    void spotsFormFromIncludedReadings()
    {
        Readings readings;
        for (double value : {100.0, 110.0, 500.0, 120.0, 130.0, 140.0, 150.0})
            readings.emplace_back(makeReading(value));
        const QList<DmmData *> all = list(readings);
        // With spots of 3, the seven readings make spots 0–2 and 3–5, and reading 6 is left
        // pending.
        InspectionStatistics statistics = InspectionStatistics::of(all, QStringLiteral("um"), target(RuleSet::SspcPa2));
        QCOMPARE(statistics.spots().size(), 2);
        QVERIFY(!statistics.spots().at(0).passed); // 500 µm lifts it past 120 % of 180

        // With reading 2 excluded, readings 0, 1 and 3 fill the first spot and readings 4, 5 and 6
        // fill the second. Nothing is left pending, and the total drops from 7 to 6.
        all.at(2)->setExclusion(QStringLiteral("On a weld or edge"));
        statistics.exclusionChanged(all, 2);
        QCOMPARE(statistics.spots().size(), 2);
        const InspectionStatistics::Spot first = statistics.spots().at(0);
        // Sums are kept in steps of Thickness::perMicrometre per µm, so the spot holds 330 µm in
        // those steps.
        QCOMPARE(qint64(first.sum), qint64((100 + 110 + 120) * Thickness::perMicrometre));
        QVERIFY(first.passed);
        QCOMPARE(first.first, 0);
        QCOMPARE(first.last, 3);
        QCOMPARE(statistics.spots().at(1).first, 4);
        QCOMPARE(statistics.spots().at(1).last, 6);
        QCOMPARE(statistics.pendingSpotReadings(), 0);
        QCOMPARE(statistics.total(), 6);
    }

    // The readouts of an item: count, mean, minimum and maximum leave an
    // excluded reading out, and including it again restores them.
    void readoutsLeaveExcludedOut()
    {
        ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
        item.setUnit(QStringLiteral("um"));
        for (double value : {100.0, 90.0, 250.0, 110.0})
            item.appendData(makeReading(value), true);
        item.appendData(makeOverRangeReading(1), true);
        // The count of 5 includes the over-range reading, but the maximum comes from the four
        // readings with values.
        QCOMPARE(item.statistics()->count, 5);
        QCOMPARE(item.statistics()->maximum, QStringLiteral("250.0"));

        // setExclusion returns true only when the exclusion changes, so setting the same reason
        // again returns false.
        QVERIFY(item.setExclusion(2, QStringLiteral("Repeat reading")));
        QVERIFY(!item.setExclusion(2, QStringLiteral("Repeat reading")));
        QCOMPARE(item.statistics()->count, 4);
        // The 250 is excluded, so the mean is (100 + 90 + 110) / 3 = 100.0. The count of 4 still
        // includes the over-range reading, which does not enter the mean.
        QCOMPARE(item.statistics()->average, QStringLiteral("100.0"));
        QCOMPARE(item.statistics()->minimum, QStringLiteral("90.0"));
        QCOMPARE(item.statistics()->maximum, QStringLiteral("110.0"));
        QVERIFY(item.setExclusion(1, QStringLiteral("Other: scratched")));
        QCOMPARE(item.statistics()->minimum, QStringLiteral("100.0"));

        ItemData recount(QStringLiteral("Measure2"), ItemData::MeasureData);
        recount.setUnit(QStringLiteral("um"));
        // The recount copies each reading's value, over-range flag and reason into a new item. It
        // appends them with false and then updates the statistics once, to compare against the
        // figures kept step by step.
        for (DmmData *reading : item.dataList()) {
            auto *copy = makeReading(reading->valueUm());
            copy->setOverRange(reading->overRange());
            copy->setExclusion(reading->exclusionReason());
            recount.appendData(copy, false);
        }
        recount.updateStatistics();
        QCOMPARE(item.statistics()->average, recount.statistics()->average);
        QCOMPARE(item.statistics()->count, recount.statistics()->count);

        QVERIFY(item.setExclusion(1, QString()));
        QVERIFY(item.setExclusion(2, QString()));
        QCOMPARE(item.statistics()->count, 5);
        // Everything is included again: (100 + 90 + 250 + 110) / 4 = 137.5, still over the four
        // readings that have values.
        QCOMPARE(item.statistics()->average, QStringLiteral("137.5"));
        QCOMPARE(item.statistics()->minimum, QStringLiteral("90.0"));
        QCOMPARE(item.statistics()->maximum, QStringLiteral("250.0"));
    }
};

QTEST_GUILESS_MAIN(TestExclusions)
#include "tst_exclusions.moc"
