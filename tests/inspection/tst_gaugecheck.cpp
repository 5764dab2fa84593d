#include "inspection/gaugecheck.h"

#include <QtTest>

Q_DECLARE_METATYPE(GaugeCheck)

// A gauge checked on a reference standard, worked by hand: the gauge's
// tolerance at the stated value plus the standard's, in either unit.
class TestGaugeCheck : public QObject
{
    Q_OBJECT

    static GaugeCheck check(double fixed, double percent, double stated, double tolerance, bool tolerancePercent,
                            const QString &unit, double read)
    {
        GaugeCheck check;
        check.accuracy = {fixed, percent, unit};
        check.standard.id = "F-250";
        check.standard.stated = stated;
        check.standard.tolerance = tolerance;
        check.standard.tolerancePercent = tolerancePercent;
        check.standard.unit = unit;
        check.read = read;
        return check;
    }

private slots:
    void verdict_data()
    {
        QTest::addColumn<GaugeCheck>("check");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<QString>("deviation");
        QTest::addColumn<QString>("tolerance");

        // ± (1 µm + 2 %) on 250 µm ± 2 %: 1 + 5 + 5 = 11 µm.
        const auto um = [](double read) { return check(1, 2, 250, 2, true, "um", read); };
        QTest::newRow("µm: 261.0, at the limit") << um(261.0) << true << "11.0 µm" << "11.0 µm";
        QTest::newRow("µm: 239.0, at the limit") << um(239.0) << true << "11.0 µm" << "11.0 µm";
        QTest::newRow("µm: 261.1, just over") << um(261.1) << false << "11.1 µm" << "11.0 µm";
        QTest::newRow("µm: 238.9, just under") << um(238.9) << false << "11.1 µm" << "11.0 µm";
        QTest::newRow("µm: on the value") << um(250) << true << "0.0 µm" << "11.0 µm";
        // ± (0.04 mil + 2 %) on 10.00 mil ± 2 %: 0.04 + 0.2 + 0.2 = 0.44 mil.
        const auto mil = [](double read) { return check(0.04, 2, 10, 2, true, "mil", read); };
        QTest::newRow("mil: 10.44, at the limit") << mil(10.44) << true << "0.44 mil" << "0.44 mil";
        QTest::newRow("mil: 9.56, at the limit") << mil(9.56) << true << "0.44 mil" << "0.44 mil";
        QTest::newRow("mil: 10.45, just over") << mil(10.45) << false << "0.45 mil" << "0.44 mil";
        // A standard with a tolerance of its own thickness: 1 + 5 + 3 = 9 µm.
        QTest::newRow("absolute tolerance, at the limit")
            << check(1, 2, 250, 3, false, "um", 259) << true << "9.0 µm" << "9.0 µm";
        QTest::newRow("absolute tolerance, over") << check(1, 2, 250, 3, false, "um", 259.1) << false << "9.1 µm"
                                                  << "9.0 µm";
        // A tolerance off the grid is written at the places where it shows
        // the decision: 1 + 2 % of 123.4 = 3.468 µm.
        QTest::newRow("tolerance off the grid, pass") << check(1, 2, 123.4, 0, true, "um", 126.8) << true
                                                      << "3.4 µm" << "3.5 µm";
        QTest::newRow("tolerance off the grid, fail") << check(1, 2, 123.4, 0, true, "um", 126.9) << false
                                                      << "3.50 µm" << "3.47 µm";
        // The uncoated substrate: the gauge's fixed part alone.
        QTest::newRow("bare substrate, pass") << check(1, 2, 0, 0, true, "um", 1.0) << true << "1.0 µm" << "1.0 µm";
        QTest::newRow("bare substrate, fail") << check(1, 2, 0, 0, true, "um", 1.1) << false << "1.1 µm"
                                              << "1.0 µm";
    }

    void verdict()
    {
        QFETCH(GaugeCheck, check);
        QTEST(check.passed(), "passed");
        QTEST(check.deviationText(), "deviation");
        QTEST(check.toleranceText(), "tolerance");
    }

    // The accuracy of a gauge in µm judges a foil in mils, and the reverse,
    // exactly: 0.04 mil is 1.016 µm.
    void unitsMix()
    {
        GaugeCheck mixed = check(1.016, 2, 10, 2, true, "mil", 10.44);
        mixed.accuracy.unit = "um";
        QVERIFY(mixed.passed());
        mixed.read = 10.45;
        QVERIFY(!mixed.passed());
    }

    void texts()
    {
        GaugeCheck foil = check(1, 2, 250, 2, true, "um", 280);
        QCOMPARE(foil.description(), QString("250 µm foil read 280 µm"));
        QCOMPARE(foil.accuracy.text(), QString("± (1 µm + 2 %)"));
        QVERIFY(foil.problem().isEmpty());
        GaugeCheck bare = check(0.04, 2, 0, 0, true, "mil", 0.08);
        bare.standard.kind = "uncoated substrate";
        QCOMPARE(bare.description(), QString("uncoated substrate read 0.08 mil"));
        QCOMPARE(bare.accuracy.text(), QString("± (0.04 mil + 2 %)"));
        // A gauge may read below zero on the substrate; a figure that is no
        // thickness is never a pass.
        bare.read = -0.04;
        QVERIFY(bare.passed());
        bare.read = qQNaN();
        QVERIFY(!bare.problem().isEmpty());
        QVERIFY(!bare.passed());
        bare.read = 0;
        bare.standard.tolerance = -1;
        QVERIFY(!bare.problem().isEmpty());
        QVERIFY(!bare.passed());
    }
};

QTEST_GUILESS_MAIN(TestGaugeCheck)
#include "tst_gaugecheck.moc"
