#include "device/dmmdata.h"
#include "inspection/gaugecheck.h"
#include "inspection/inspectionstatistics.h"
#include "inspection/areaverdict.h"
#include "support/testsupport.h"
#include "support/gaugefixtures.h"

#include <QtTest>

// Which readings the checks of their gauge vouch for, and the verdict of an
// item whose readings a failed check has made suspect.
class TestGaugeCoverage : public QObject
{
    Q_OBJECT

    static QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 2), QTime(13, 0)).addSecs(60 * minute); }

    // A timeline, one minute a step: "a" and "b" are readings of gauges A
    // and B, "A+" and "A-" a passed and a failed check of A (so "B+", "B-"),
    // "A+150" one on a standard of 150 µm, "?" a reading of no known gauge;
    // "a|A-" a reading and a check at the same minute. Readings are numbered
    // 1, 2, … in order.
    static void timeline(const QString &steps, QList<CheckRecord> &checks, QList<ReadingRecord> &readings)
    {
        int minute = 0;
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            for (const QString &event : step.split('|')) {
                const QString gauge = event.left(1).toUpper() == "?" ? QString() : event.left(1).toUpper();
                if (event.size() >= 2 && (event.at(1) == '+' || event.at(1) == '-'))
                    checks << CheckRecord{gauge, at(minute), event.at(1) == '+', event,
                                          event.size() > 2 ? event.mid(2).toInt() * Thickness::perMicrometre : -1};
                else
                    readings << ReadingRecord{readings.size() + 1, at(minute), gauge};
            }
            ++minute;
        }
    }

    QList<DmmData *> owned;

private slots:
    void cleanup()
    {
        qDeleteAll(owned);
        owned.clear();
    }

    // Each reading as c(overed), n(ot covered) or s(uspect), in order.
    void readings_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("states");

        QTest::newRow("no check") << "a a" << "nn";
        QTest::newRow("passed before") << "A+ a a" << "cc";
        QTest::newRow("passed before and after") << "A+ a a A+" << "cc";
        QTest::newRow("failed after: the series since the passed check") << "a A+ a a A- a" << "nssn";
        QTest::newRow("a repeat check covers only what follows it") << "A+ a A- A+ a" << "sc";
        QTest::newRow("failed before, passed after: not covered") << "A- a A+" << "n";
        QTest::newRow("two failures: each its own series") << "A+ a A- a A- a" << "ssn";
        QTest::newRow("a check of another gauge counts for nothing") << "A+ a b B- a b A+" << "cscn";
        QTest::newRow("a check at the reading's minute comes after it") << "A+ a|A- a" << "sn";
        QTest::newRow("a reading of no known gauge") << "A+ ? A+" << "n";
    }

    void readings()
    {
        QFETCH(QString, steps);
        QList<CheckRecord> checks;
        QList<ReadingRecord> readings;
        timeline(steps, checks, readings);
        // Checks come in any order: the rule sorts them by time.
        std::reverse(checks.begin(), checks.end());
        const QHash<qint64, ReadingCoverage> coverage = coverageOf(checks, readings);
        QString states;
        for (const ReadingRecord &reading : readings)
            states += "ncs"[int(coverage.value(reading.seq).state)];
        QTEST(states, "states");
    }

    void item_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("ndft"); // µm; 0 for none
        QTest::addColumn<bool>("covered");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("note");

        QTest::newRow("no check kept: nothing said") << "a a" << 0 << false << "" << "";
        QTest::newRow("covered") << "A+ a a A+" << 0 << true << "" << "";
        QTest::newRow("no check after yet") << "A+ a a" << 0 << false << ""
                                            << "No passed gauge check after the last reading.";
        QTest::newRow("none before") << "a A+ a A+" << 0 << false << ""
                                     << "No passed gauge check before the first reading.";
        QTest::newRow("two gauges, one unchecked after") << "A+ B+ a b A+" << 0 << false << ""
                                                        << "No passed gauge check after the last reading.";
        QTest::newRow("suspect: the earliest failed check named")
            << "A+ B+ a b B- A-" << 0 << false << "NOT VALID — gauge verification failed at 13:04 (B-)"
            << "No passed gauge check after the last reading.";

        // ISO 19840: the uncoated substrate and standards above and below
        // the NDFT, taken since the gauge's last failed check.
        const QString iso = "A+0 A+150 A+80 a a A+0 A+150 A+80";
        QTest::newRow("ISO: the three before and after") << iso << 100 << true << "" << "";
        QTest::newRow("ISO: the NDFT itself counts as above") << QString(iso).replace("150", "100") << 100 << true << ""
                                                               << "";
        QTest::newRow("ISO: one standard short before") << "A+0 A+150 a A+0 A+150 A+80" << 100 << false << ""
                                                         << "Before the first reading, no passed check on a "
                                                            "standard below the NDFT.";
        QTest::newRow("ISO: a failed check starts the set over")
            << "A+0 A+150 A+80 A-150 A+150 a A+0 A+150 A+80" << 100 << false << ""
            << "Before the first reading, no passed check on the uncoated substrate, a standard below the NDFT.";
        QTest::newRow("ISO: two short after") << "A+0 A+150 A+80 a A+150" << 100 << false << ""
                                              << "After the last reading, no passed check on the uncoated "
                                                 "substrate, a standard below the NDFT.";
        QTest::newRow("ISO: checks of unknown standards") << "A+ a A+" << 100 << false << ""
                                                          << "No passed gauge check before the first reading.\n"
                                                             "No passed gauge check after the last reading.";
    }

    void item()
    {
        QFETCH(QString, steps);
        QList<CheckRecord> checks;
        QList<ReadingRecord> readings;
        timeline(steps, checks, readings);
        QFETCH(int, ndft);
        const ItemCoverage coverage = ItemCoverage::of(checks, readings, ndft * Thickness::perMicrometre);
        QTEST(coverage.isCovered(), "covered");
        QTEST(coverage.verdictText(), "verdict");
        QTEST(coverage.note(), "note");
    }

    // A gauge checked on a 250 µm foil reads 251 before the series and 280
    // after it: every reading of the series is suspect and the area NOT
    // VALID, however well the readings pass. A passed repeat check does not
    // mend it; excluding the series does, and the readings measured again
    // after the repeat check are covered.
    void failedCheckInvalidatesTheSeries()
    {
        InspectionSettings settings;
        settings.ruleSet = RuleSet::ImoPspc;
        settings.ndft = 100;
        const QString gauge = "SN 4711";
        auto checked = [&gauge](double read, int minute) { return foilCheck(gauge, at(minute), read).record(); };
        QList<CheckRecord> checks{checked(251, 0), checked(280, 65)};
        QList<DmmData *> readings;
        QList<ReadingRecord> records;
        auto measure = [&](int minute) {
            owned << makeReading(120, "um", "Fe", at(minute));
            readings << owned.last();
            records << ReadingRecord{records.size() + 1, at(minute), gauge};
        };
        for (int minute = 1; minute <= 4; ++minute)
            measure(minute);
        // Only the readings that count are judged.
        auto verdict = [&] {
            QList<ReadingRecord> counted;
            for (int i = 0; i < readings.size(); ++i) {
                if (!readings.at(i)->isExcluded())
                    counted << records.at(i);
            }
            const InspectionStatistics statistics = InspectionStatistics::of(readings, "um", settings);
            return AreaVerdict::of(statistics, ItemCoverage::of(checks, counted));
        };
        QCOMPARE(AreaVerdict::of(InspectionStatistics::of(readings, "um", settings)).outcome, AreaVerdict::Pass);
        AreaVerdict judged = verdict();
        QCOMPARE(judged.outcomeText(), QString("NOT VALID"));
        QCOMPARE(judged.gauge, QString("NOT VALID — gauge verification failed at 14:05 (250 µm foil read 280 µm)"));
        QCOMPARE(overallOutcome({AreaVerdict::Pass, AreaVerdict::NotValid, AreaVerdict::Fail}),
                 AreaVerdict::NotValid);

        checks << checked(250, 70);
        QCOMPARE(verdict().outcome, AreaVerdict::NotValid);
        for (DmmData *reading : readings)
            reading->setExclusion("gauge verification failed");
        for (int minute = 71; minute <= 74; ++minute)
            measure(minute);
        checks << checked(249, 75);
        judged = verdict();
        QCOMPARE(judged.outcome, AreaVerdict::Pass);
        QCOMPARE(judged.gauge, QString());
        QCOMPARE(verdict().rules.outcome, InspectionVerdict::Pass);
    }
};

QTEST_GUILESS_MAIN(TestGaugeCoverage)
#include "tst_gaugecoverage.moc"
