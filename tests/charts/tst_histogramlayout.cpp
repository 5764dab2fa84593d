/*
 * Checks the geometry behind the histogram without any widget or painting.
 * HistogramLayout::compute turns a plot size and per-class counts into a count scale, a tick step
 * and bar rectangles. FittedClasses::fit chooses class bounds in whole resolution steps, and the
 * free classLabels and classRangeLabel functions produce the texts beside each row. Each test
 * builds its object from plain values and then reads its fields or calls its accessors. The data
 * rows cover empty counts, plots of one pixel or of negative size, and counts near the int limit.
 */
#include "charts/fittedclasses.h"
#include "charts/histogramlayout.h"
#include "charts/histogramrange.h"
#include "support/testsupport.h"

#include <QRectF>
#include <QSizeF>

#include <climits>

// Bar layout, count axis and class labels of the histogram, without painting.
class TestHistogramLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void barRectsOnA400PixelPlot();
    void wideLabelsSpreadTheTicks();
    void roundCountSteps_data();
    void roundCountSteps();
    void fittedClasses_data();
    void fittedClasses();
    void classLabels_data();
    void classLabels();
};

// The rows show countUnit as (plot width - 1) / maxCount pixels per count, with maxCount at least
// 1. That gives 400 / 5 = 80 in the first row and (-20 - 1) / 3 = -7 for the negative plot. A zero
// count still gets a bar one pixel wide.
void TestHistogramLayout::layout_data()
{
    QTest::addColumn<QSizeF>("plot");
    QTest::addColumn<QVector<int>>("counts");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<double>("countUnit");
    QTest::addColumn<int>("countStep");
    QTest::addColumn<QVector<int>>("barWidths");
    QTest::addColumn<int>("tickCount");

    const QVector<int> none(8, 0);
    const QVector<int> ones(8, 1);
    QTest::newRow("5 and 3 on 401 pixels")
        << QSizeF(401, 400) << QVector<int>{0, 5, 3, 0, 0, 0, 0, 0} << 5 << 80.0 << 1
        << QVector<int>{1, 400, 240, 1, 1, 1, 1, 1} << 6;
    QTest::newRow("no values") << QSizeF(401, 400) << none << 1 << 400.0 << 1 << ones << 2;
    QTest::newRow("no values, 51 pixels: ticks 0 and 1") << QSizeF(51, 400) << none << 1 << 50.0 << 1 << ones << 2;
    // With 49 pixels per count, one count per tick would put ticks under 50 pixels apart, so the
    // step becomes 2, and this row expects no tick at all.
    QTest::newRow("no values, 50 pixels: no ticks") << QSizeF(50, 400) << none << 1 << 49.0 << 2 << ones << 0;
    // At 12 pixels per count, steps 1 to 4 give at most 48 pixels between ticks, so the step is 5;
    // ticks at 0, 5 and 10 make three.
    QTest::newRow("count unit 12: step 5")
        << QSizeF(121, 400) << QVector<int>{10, 0, 5} << 10 << 12.0 << 5 << QVector<int>{120, 1, 60} << 3;
    QTest::newRow("plot of one pixel") << QSizeF(1, 400) << QVector<int>{3, 1} << 3 << 0.0 << 1
                                       << QVector<int>{1, 1} << 0;
    QTest::newRow("no plot") << QSizeF(-20, -5) << QVector<int>{3} << 3 << -7.0 << 1 << QVector<int>{1} << 0;
    // Keeping ticks 50 pixels apart at 5e-10 pixels per count would take 1e11 counts per tick, so
    // the step is held at INT_MAX.
    QTest::newRow("huge count on two pixels")
        << QSizeF(2, 400) << QVector<int>{2000000000} << 2000000000 << 5e-10 << INT_MAX << QVector<int>{1} << 2;
    QTest::newRow("no classes") << QSizeF(401, 400) << QVector<int>() << 1 << 400.0 << 1 << QVector<int>() << 2;
}

void TestHistogramLayout::layout()
{
    QFETCH(QSizeF, plot);
    QFETCH(QVector<int>, counts);
    QFETCH(QVector<int>, barWidths);
    QFETCH(int, tickCount);

    const HistogramLayout layout = HistogramLayout::compute(plot, counts);
    // QTEST compares with the data column of the same name, so these three values need no QFETCH.
    QTEST(layout.maxCount, "maxCount");
    QTEST(layout.countUnit, "countUnit");
    QTEST(layout.countStep, "countStep");
    QCOMPARE(layout.rowCount, counts.size());
    for (int m = 0; m < counts.size(); ++m)
        QCOMPARE(int(layout.barRect(m, counts.at(m)).width()), barWidths.at(m));
    QCOMPARE(layout.tickCount(plot.width()), tickCount);
    // The ticks stay on the plot: the last one at most at its right edge.
    if (tickCount > 0)
        QVERIFY(layout.tickX(tickCount - 1) <= plot.width());
}

// Six-digit counts: ticks at least 80 pixels apart, the smallest such step.
void TestHistogramLayout::wideLabelsSpreadTheTicks()
{
    // 700 pixels over 150000 counts gives 0.004667 pixels per count. An 80-pixel spacing then
    // needs 80 / 0.004667 = 17142.9 counts, rounded up to 17143, which the next two checks confirm
    // from both sides.
    const HistogramLayout layout = HistogramLayout::compute(QSizeF(701, 400), {0, 150000, 20000}, 80);
    QVERIFY(layout.countStep * layout.countUnit >= 80);
    QVERIFY((layout.countStep - 1) * layout.countUnit < 80);
    QCOMPARE(layout.countStep, 17143);
}

void TestHistogramLayout::roundCountSteps_data()
{
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<int>("plainStep");
    QTest::addColumn<int>("roundStep");

    // On 401 pixels the plain step is the smallest that keeps ticks 50 pixels apart. 232 counts
    // give 1.724 pixels per count, so 29 counts per tick; 1000 counts give 0.4 pixels per count,
    // so 125.
    QTest::newRow("29 becomes 50") << 232 << 29 << 50;
    QTest::newRow("one per tick stays") << 5 << 1 << 1;
    QTest::newRow("5 is round") << 40 << 5 << 5;
    QTest::newRow("125 becomes 200") << 1000 << 125 << 200;
}

// Round steps are the smallest round number not below the plain step.
void TestHistogramLayout::roundCountSteps()
{
    QFETCH(int, maxCount);
    const QVector<int> counts{0, maxCount, 1};
    QTEST(HistogramLayout::compute(QSizeF(401, 400), counts).countStep, "plainStep");
    // The third argument keeps the same 50-pixel minimum, so the two calls differ only in asking
    // for a round step.
    QTEST(HistogramLayout::compute(QSizeF(401, 400), counts, 50, true).countStep, "roundStep");
}

void TestHistogramLayout::fittedClasses_data()
{
    QTest::addColumn<qint64>("lowest"); // in resolution steps
    QTest::addColumn<qint64>("highest");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<int>("count");

    // Classes run from just above one bound up to the next. For 1000 to 3000 in widths of 200, the
    // start lies one width low at 800, so 1000 sits on bound 1 in class 0 and 3000 on bound 11 in
    // class 10, giving 11 classes.
    QTest::newRow("100.0 to 300.0 um: 20 um classes") << qint64(1000) << qint64(3000) << qint64(800) << qint64(200) << 11;
    QTest::newRow("lowest on a bound: in the class below it") << qint64(1000) << qint64(2000) << qint64(900) << qint64(100) << 11;
    // A single reading gets eight one-step classes from 1196 to 1204, which puts 1200 on bound 4,
    // in class 3.
    QTest::newRow("one reading: 8 classes of one step") << qint64(1200) << qint64(1200) << qint64(1196) << qint64(1) << 8;
    QTest::newRow("around zero") << qint64(-50) << qint64(50) << qint64(-60) << qint64(10) << 11;
    QTest::newRow("20 classes of one step") << qint64(1) << qint64(20) << qint64(0) << qint64(1) << 20;
    // 20 one-step classes cover 1 to 20 from 0. A span of 21 no longer fits, so the width doubles
    // to 2 and 11 classes reach 22.
    QTest::newRow("21 steps: width 2") << qint64(1) << qint64(21) << qint64(0) << qint64(2) << 11;
    QTest::newRow("swapped") << qint64(3000) << qint64(1000) << qint64(800) << qint64(200) << 11;
}

void TestHistogramLayout::fittedClasses()
{
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    const FittedClasses classes = FittedClasses::fit(lowest, highest);
    QTEST(classes.start, "start");
    QTEST(classes.width, "width");
    QTEST(classes.count, "count");
    // A reading on a bound belongs to the class below it.
    QCOMPARE(classes.classOf(classes.start), -1);
    QCOMPARE(classes.classOf(classes.start + 1), 0);
    QCOMPARE(classes.classOf(classes.bound(1)), 0);
    QCOMPARE(classes.classOf(classes.bound(1) + 1), 1);
    QCOMPARE(classes.classOf(classes.bound(classes.count)), classes.count - 1);
    QCOMPARE(classes.classOf(classes.bound(classes.count) + 1), classes.count);
    QVERIFY(classes.covers(lowest) && classes.covers(highest));
    // toSteps scales by ten to the power of the decimals and rounds to nearest: 120.06 * 10 =
    // 1200.6 becomes 1201, and -4.724 * 100 = -472.4 becomes -472.
    QCOMPARE(FittedClasses::toSteps(120.06, 1), qint64(1201));
    QCOMPARE(FittedClasses::toSteps(-4.724, 2), qint64(-472));
}

void TestHistogramLayout::barRectsOnA400PixelPlot()
{
    // Eight zero counts give maxCount 1, and the 400-pixel height is split into eight rows.
    const HistogramLayout layout = HistogramLayout::compute(QSizeF(401, 400), QVector<int>(8, 0));
    QCOMPARE(layout.rowHeight, 50.0);
    // Each bar takes 80 per cent of its row, a tenth free above and below.
    QCOMPARE(layout.barRect(0, 0), QRectF(0, -45, 1, 40));
    QCOMPARE(layout.barRect(7, 0), QRectF(0, -395, 1, 40));
    // Tick 0 lies one pixel left of the origin, and tick 1 lies one count of 400 pixels later, at
    // 399.
    QCOMPARE(layout.tickX(0), -1);
    QCOMPARE(layout.tickX(1), 399);
}

void TestHistogramLayout::classLabels_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("bottom");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("single"); // both bounds, for a row too short for two labels

    // The lowest and highest rows have an open end, shown as -OL or OL. The other label of such a
    // row is empty, and the single label is the open end alone.
    QTest::newRow("lowest row") << 0 << -1e308 << 0.0 << 1 << "-OL " << "" << "-OL ";
    QTest::newRow("highest row") << 7 << 1250.0 << 1e308 << 1 << "" << "OL " << "OL ";
    QTest::newRow("inner row") << 2 << 200.0 << 400.0 << 1 << "200.0x" << "400.0 " << "200.0\u2013400.0 ";
    QTest::newRow("two decimals") << 1 << 0.0 << 200.0 << 2 << "0.00x" << "200.00 " << "0.00\u2013200.00 ";
}

void TestHistogramLayout::classLabels()
{
    QFETCH(int, row);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, decimals);
    // Inside the class, the slot named classLabels hides the free function of the same name, so
    // the call uses :: to reach the global one.
    const ClassLabels labels = ::classLabels(HistogramRange{low, high}, row, 8, decimals);
    QTEST(labels.bottom, "bottom");
    QTEST(labels.top, "top");
    QTEST(classRangeLabel(HistogramRange{low, high}, row, 8, decimals), "single");
}

MERIDO_TEST_MAIN(TestHistogramLayout)
#include "tst_histogramlayout.moc"
