/*
 * Checks the statistics an ItemData keeps for its readings: count, average, minimum and maximum,
 * read back as the four texts of ItemStatistics. Readings are appended with an update flag; when
 * it is set the statistics follow at once, when clear they wait for updateStatistics. The recount
 * helper works the expected texts out from scratch, and one test holds it against the item's
 * running totals over thousands of random readings. Further tests cover over-range readings,
 * clearing, ownership of readings and the gauge recorded for each reading, including readings put
 * in front by prependData.
 */
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "support/testsupport.h"

#include <QRandomGenerator>

// Statistics of a measurement item.
class TestItemData : public QObject
{
    Q_OBJECT

    static QStringList texts(const ItemData &item)
    {
        // count is a number; the other three are already texts formatted for the unit.
        const ItemStatistics *s = item.statistics();
        return {QString::number(s->count), s->average, s->minimum, s->maximum};
    }

    // The statistics as a recount of every reading gives them.
    static QStringList recount(const QList<DmmData *> &readings, const QString &unit)
    {
        // Only the exact text um gives micrometres; any other unit, capitals included, is read in
        // mils, so UM with a 254 µm reading gives 10.00.
        const bool um = unit == "um";
        double sum = 0, minimum = 0, maximum = 0;
        int count = 0;
        int inRange = 0;
        for (const DmmData *reading : readings) {
            // Over-range readings add to the count but are skipped for the sum, minimum and
            // maximum.
            ++count;
            if (reading->overRange() != 0)
                continue;
            const double value = um ? reading->valueUm() : reading->valueMil();
            // The first in-range value seeds both minimum and maximum, so with -5 and 10 the
            // minimum is -5, shown as -OL, rather than the zero they start at.
            if (inRange++ == 0)
                minimum = maximum = value;
            sum += value;
            minimum = value <= minimum ? value : minimum;
            maximum = value > maximum ? value : maximum;
        }
        // Below zero shows -OL, above 1250 shows OL with a leading blank, otherwise one decimal
        // for um or two for mil; the 1250 limit is applied to the value in whichever unit is
        // shown.
        const auto format = [um](double value) {
            if (value < 0)
                return QString("-OL");
            if (value > 1250)
                return QString(" OL");
            return QString::number(value, 'f', um ? 1 : 2);
        };
        // With no in-range reading the average is taken as zero instead of dividing by zero.
        return {QString::number(count), format(inRange ? sum / inRange : 0.0), format(minimum), format(maximum)};
    }

private slots:
    void statistics_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QList<double>>("micrometres");
        QTest::addColumn<QStringList>("expected"); // count, average, minimum, maximum

        QTest::newRow("10, 20, 30 um") << "um" << QList<double>{10, 20, 30} << QStringList{"3", "20.0", "10.0", "30.0"};
        // 10, 20 and 30 µm are 0.394, 0.787 and 1.181 mil, shown as 0.39, 0.79 and 1.18; their
        // mean, 0.787, again shows 0.79.
        QTest::newRow("the same in mil") << "mil" << QList<double>{10, 20, 30} << QStringList{"3", "0.79", "0.39", "1.18"};
        // 1300 shows as OL yet still enters the average: (100 + 1300) / 2 = 700.
        QTest::newRow("above 1250") << "um" << QList<double>{100, 1300} << QStringList{"2", "700.0", "100.0", " OL"};
        // Likewise -5 enters the average, (-5 + 10) / 2 = 2.5, while the minimum shows -OL.
        QTest::newRow("negative") << "um" << QList<double>{-5, 10} << QStringList{"2", "2.5", "-OL", "10.0"};
        QTest::newRow("exactly 1250 and 0") << "um" << QList<double>{1250, 0} << QStringList{"2", "625.0", "0.0", "1250.0"};
        // 31775.4 µm is 1251 mil at 25.4 µm per mil, just past the same 1250 limit, so all three
        // values show OL.
        QTest::newRow("limits not converted for mil") << "mil" << QList<double>{31750 + 25.4} << QStringList{"1", " OL", " OL", " OL"};
        QTest::newRow("empty, um") << "um" << QList<double>{} << QStringList{"0", "0.0", "0.0", "0.0"};
        QTest::newRow("empty, mil") << "mil" << QList<double>{} << QStringList{"0", "0.00", "0.00", "0.00"};
        QTest::newRow("unit in capitals reads mils") << "UM" << QList<double>{254} << QStringList{"1", "10.00", "10.00", "10.00"};
        QTest::newRow("empty unit reads mils") << "" << QList<double>{254} << QStringList{"1", "10.00", "10.00", "10.00"};
    }

    void statistics()
    {
        QFETCH(QString, unit);
        QFETCH(QList<double>, micrometres);
        QFETCH(QStringList, expected);

        ItemData item("Measure1", ItemData::MeasureData);
        item.setUnit(unit);
        for (double um : micrometres)
            item.appendData(makeReading(um), true);
        // With no readings appendData never runs, so updateStatistics is called to get the unit's
        // formatted zeros instead of the plain 0 of a fresh item.
        if (micrometres.isEmpty())
            item.updateStatistics();
        QCOMPARE(texts(item), expected);
    }

    // Over-range readings are counted, but carry no value into the average,
    // minimum or maximum.
    void overRangeStatistics_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("readings"); // micrometres, "OL" or "-OL"
        QTest::addColumn<QStringList>("expected");

        // The OL reading counts, and the average (100 + 300) / 2 = 200 is taken over the in-range
        // readings only.
        QTest::newRow("OL among readings") << "um" << QStringList{"OL", "100", "300"} << QStringList{"3", "200.0", "100.0", "300.0"};
        QTest::newRow("-OL among readings") << "um" << QStringList{"100", "-OL", "50"} << QStringList{"3", "75.0", "50.0", "100.0"};
        QTest::newRow("in mil") << "mil" << QStringList{"254", "OL"} << QStringList{"2", "10.00", "10.00", "10.00"};
        QTest::newRow("only OL") << "um" << QStringList{"OL", "OL"} << QStringList{"2", " OL", " OL", " OL"};
        QTest::newRow("only -OL") << "um" << QStringList{"-OL"} << QStringList{"1", "-OL", "-OL", "-OL"};
        // With nothing in range the average shows --, while the minimum and maximum show the two
        // ends that were met.
        QTest::newRow("both ends, nothing in range") << "um" << QStringList{"-OL", "OL"} << QStringList{"2", "--", "-OL", " OL"};
    }

    void overRangeStatistics()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, readings);
        QFETCH(QStringList, expected);

        ItemData item("Measure1", ItemData::MeasureData);
        item.setUnit(unit);
        for (const QString &reading : readings) {
            // A text ending in OL becomes an over-range reading, negative for -OL; any other text
            // is read as micrometres.
            if (reading.endsWith("OL"))
                item.appendData(makeOverRangeReading(reading.startsWith('-') ? -1 : 1), true);
            else
                item.appendData(makeReading(reading.toDouble()), true);
        }
        QCOMPARE(texts(item), expected);
    }

    void constructionAndClearGiveZero()
    {
        ItemData item("Measure1", ItemData::MeasureData);
        // A fresh item gives a plain 0 for every text, without decimals, and a cleared one gives
        // the same.
        QCOMPARE(texts(item), QStringList({"0", "0", "0", "0"}));
        item.setUnit("um");
        item.appendData(makeReading(40), true);
        item.clearData();
        QCOMPARE(texts(item), QStringList({"0", "0", "0", "0"}));
        QVERIFY(item.dataList().isEmpty());
        item.appendData(makeReading(7), true);
        // After clearing, the totals start again from the next reading alone.
        QCOMPARE(texts(item), QStringList({"1", "7.0", "7.0", "7.0"}));
    }

    void appendWithoutUpdateWaits()
    {
        ItemData item("Import1", ItemData::ImportData);
        item.setUnit("um");
        item.appendData(makeReading(10), false);
        item.appendData(makeReading(30), false);
        // With the flag clear nothing changes until updateStatistics, which then takes both
        // readings: (10 + 30) / 2 = 20.
        QCOMPARE(texts(item), QStringList({"0", "0", "0", "0"}));
        item.updateStatistics();
        QCOMPARE(texts(item), QStringList({"2", "20.0", "10.0", "30.0"}));
    }

    // Running totals give exactly what a recount of every reading gives, also
    // across a change of unit, with values outside the gauge's range and with
    // over-range readings.
    void runningTotalsMatchRecount()
    {
        // A fixed seed makes every run draw the same readings.
        QRandomGenerator random(2026);
        ItemData item("Measure1", ItemData::MeasureData);
        item.setUnit("um");
        for (int i = 0; i < 3000; ++i) {
            // Halfway through the unit switches to mil, so the totals must follow the change of
            // unit for readings already held.
            if (i == 1500)
                item.setUnit("mil");
            // Rolls 0 and 1 out of 50, about one reading in 25, give an over-range reading,
            // negative for 0; the others fall between -60 and 1340 µm, so both the negative and
            // the above-1250 display cases come up.
            const quint32 roll = random.bounded(50u);
            item.appendData(roll < 2 ? makeOverRangeReading(roll == 0 ? -1 : 1)
                                     : makeReading(random.generateDouble() * 1400 - 60),
                            true);
            // Checked every 97th reading and after the last one, against a recount in the unit the
            // item has at that moment.
            if (i % 97 == 0 || i == 2999)
                QCOMPARE(texts(item), recount(item.dataList(), item.unit()));
        }
    }

    void destructionDeletesReadings()
    {
        QPointer<DmmData> reading = makeReading(1);
        {
            ItemData item("Measure1", ItemData::MeasureData);
            // The item takes the reading, and the null QPointer afterwards shows the reading was
            // deleted along with the item.
            item.appendData(reading, false);
        }
        QVERIFY(reading.isNull());
    }

    // Which gauge took each reading follows the readings as live ones are
    // appended and stored ones come in front; "" stands for no known gauge,
    // "A/p" for gauge A with probe p.
    void gaugesFollowReadings_data()
    {
        QTest::addColumn<QStringList>("appended");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("text");

        QTest::newRow("no gauge known") << QStringList{"", ""} << QStringList{""} << "";
        QTest::newRow("one gauge") << QStringList{"A", "A"} << QStringList{} << "A";
        QTest::newRow("gauge known only later") << QStringList{"", "", "A"} << QStringList{} << "A";
        QTest::newRow("gauge then none") << QStringList{"A", "", ""} << QStringList{} << "A";
        QTest::newRow("stored of another gauge in front")
            << QStringList{"A", "", "A"} << QStringList{"B", "", "A"} << "2 gauges: B, A";
        QTest::newRow("stored of none in front") << QStringList{"A"} << QStringList{"", ""} << "A";
        QTest::newRow("one gauge, two probes") << QStringList{"A/p1", "A/p2"} << QStringList{} << "2 gauges: A / p1, A / p2";
    }

    void gaugesFollowReadings()
    {
        QFETCH(QStringList, appended);
        QFETCH(QStringList, stored);
        QFETCH(QString, text);
        // A text A/p gives serial A and probe p; without a slash the probe is empty.
        const auto key = [](const QString &name) {
            const QStringList parts = name.split('/');
            return GaugeKey{parts.value(0), parts.value(1)};
        };
        ItemData item("Measure1", ItemData::MeasureData);
        for (const QString &gauge : appended)
            item.appendData(makeReading(1), false, key(gauge));
        QList<DmmData *> front;
        ReadingGauges frontGauges;
        for (const QString &gauge : stored) {
            // Each stored gauge is recorded at the index its reading will take in front, before
            // the reading is added.
            frontGauges.append(front.size(), key(gauge));
            front << makeReading(2);
        }
        item.prependData(front, frontGauges);

        // Stored readings come first, so the gauge of each reading in order is the stored list
        // followed by the appended one.
        const QStringList expected = stored + appended;
        QStringList found;
        for (int i = 0; i < item.dataList().size(); ++i) {
            const GaugeKey gauge = item.gauges().at(i);
            // Gauges are written back as serial, or serial/probe when there is a probe, the same
            // form as the data rows.
            found << (gauge.probe.isEmpty() ? gauge.serial : gauge.serial + '/' + gauge.probe);
        }
        QCOMPARE(found, expected);
        // The summary names each distinct gauge in reading order, so a stored B in front comes
        // before A; a reading with no known gauge adds nothing, and two probes of one gauge count
        // as two gauges.
        QCOMPARE(item.gauges().text(), text);
        item.clearData();
        QCOMPARE(item.gauges().text(), QString());
        // After clearing, the summary is empty and the first position reports a null gauge.
        QVERIFY(item.gauges().at(0).isNull());
    }
};

MERIDO_TEST_MAIN(TestItemData)
#include "tst_itemdata.moc"
