/*
 * Checks GaugeRegister, which holds one entry for each pair of gauge serial and probe. put adds an
 * entry or replaces the one with the same pair in place. It refuses an invalid entry with a reason
 * and leaves the register as it was. remove and find match on both serial and probe. entryFor
 * builds an entry from a connected gauge's identity, and overdueWarnings lists each entry whose
 * due date lies before a given day.
 */
#include "inspection/gaugeregister.h"

#include <QtTest>

Q_DECLARE_METATYPE(RegisteredGauge)

// The register of gauges and probes: one entry for each gauge and probe,
// what cannot be kept, and the calibrations that are overdue.
class TestGaugeRegister : public QObject
{
    Q_OBJECT

    static RegisteredGauge gauge(const QString &serial, const QString &probe, const QDate &due = {})
    {
        // Every entry shares the same certificate, calibration day and accuracy of ± (1 µm + 2 %).
        // Leaving out due gives an invalid date, which means no calibration is due.
        return {"Merido", serial, probe, "CAL-1", QDate(2026, 1, 15), due, {1, 2, "um"}};
    }

private slots:
    void entries()
    {
        GaugeRegister reg;
        QVERIFY(reg.put(gauge("MG-1", "P-1")));
        // The same serial with another probe is a separate entry. The later put of the MG-1/P-1
        // pair replaces the first entry in place, so there are still 3 entries and the first
        // carries CAL-2.
        QVERIFY(reg.put(gauge("MG-1", "P-2")));
        QVERIFY(reg.put(gauge("MG-2", "")));
        RegisteredGauge changed = gauge("MG-1", "P-1");
        changed.certificate = "CAL-2";
        QVERIFY(reg.put(changed));
        QCOMPARE(reg.gauges().size(), 3);
        QCOMPARE(reg.gauges().first().certificate, QString("CAL-2"));
        QVERIFY(reg.find("MG-2", ""));
        // MG-2 is registered with an empty probe only, so looking it up with probe P-1 finds
        // nothing.
        QVERIFY(!reg.find("MG-2", "P-1"));
        QVERIFY(reg.remove("MG-1", "P-2"));
        // A second remove of the same pair returns false because nothing is left to remove.
        QVERIFY(!reg.remove("MG-1", "P-2"));
        QCOMPARE(reg.gauges().size(), 2);

        const RegisteredGauge named =
            GaugeRegister::entryFor({"Merido", "MG-3", "2.4.1", "P-9", QDate(2026, 1, 15)});
        QCOMPARE(named.serial, QString("MG-3"));
        QCOMPARE(named.probe, QString("P-9"));
        QCOMPARE(named.calibrated, QDate(2026, 1, 15));
        QVERIFY(named.problem().isEmpty());
    }

    void refused_data()
    {
        QTest::addColumn<RegisteredGauge>("entry");
        QTest::addColumn<QString>("why");

        // A serial of a single space is refused like an empty one.
        QTest::newRow("no serial") << gauge(" ", "P-1") << "A gauge needs its serial number.";
        QTest::newRow("due before calibrated") << gauge("MG-1", "P-1", QDate(2025, 12, 31))
                                               << "The next calibration cannot be due before the last one.";
        RegisteredGauge negative = gauge("MG-1", "P-1");
        negative.accuracy.percent = -2;
        QTest::newRow("negative accuracy") << negative << "The gauge's accuracy cannot be negative.";
    }

    void refused()
    {
        QFETCH(RegisteredGauge, entry);
        GaugeRegister reg({gauge("MG-1", "P-1")});
        QString why;
        // The optional second argument receives the reason for the refusal.
        QVERIFY(!reg.put(entry, &why));
        QTEST(why, "why");
        // After a refusal the register holds only the entry it was built with.
        QCOMPARE(reg.gauges(), QList<RegisteredGauge>{gauge("MG-1", "P-1")});
    }

    // Due on a day is not overdue on that day.
    void overdue()
    {
        const GaugeRegister reg({gauge("MG-1", "P-1", QDate(2026, 6, 30)), gauge("MG-2", "", QDate(2026, 6, 1)),
                                 gauge("MG-3", "P-3")});
        // On MG-2's due day nothing is overdue yet, and MG-3, with no due date, never appears.
        QCOMPARE(reg.overdueWarnings(QDate(2026, 6, 1)), QStringList());
        // The warnings follow the order of the register, and a gauge with no probe is named
        // without one.
        QCOMPARE(reg.overdueWarnings(QDate(2026, 7, 1)),
                 (QStringList{"The calibration of gauge MG-1 with probe P-1 was due on 2026-06-30.",
                              "The calibration of gauge MG-2 was due on 2026-06-01."}));
    }
};

QTEST_GUILESS_MAIN(TestGaugeRegister)
#include "tst_gaugeregister.moc"
