/*
 * Checks the trend chart's arithmetic without painting anything. This covers a line's value range
 * over a view, ChartScale::fit with its row and column mapping, the point and value step pickers,
 * value labels, tick counts, and the time axis layout. The helpers build a line of undated points
 * and run computeRange, then fit, then computePointX, in that order, because fit needs the line's
 * minimum and maximum and the point offsets need the fitted scale.
 */
#include "charts/chartline.h"
#include "charts/chartpoint.h"
#include "charts/chartscale.h"
#include "charts/chartticks.h"
#include "charts/timeaxis.h"
#include "support/testsupport.h"

#include <QRect>

// Scaling, point offsets and tick choice of the trend chart, without painting.
class TestChartArithmetic : public QObject
{
    Q_OBJECT

private slots:
    void scale_data();
    void scale();
    void rangeCoversOnlyTheView();
    void pointOffsetsAndColumns();
    void pointStep_data();
    void pointStep();
    void valueStep_data();
    void valueStep();
    void valueLabel_data();
    void valueLabel();
    void ticks_data();
    void ticks();
    void timeAxis_data();
    void timeAxis();
};

namespace {

// The caller owns the returned line. Each point has a null date and no payload.
ChartLine *lineOf(const QList<double> &values)
{
    auto *line = new ChartLine(Qt::red);
    for (double value : values)
        line->append(new ChartPoint(value, QDateTime(), QVariant()));
    return line;
}

// Copies the offsets into a QVector so QTEST can compare them with the data column.
QVector<int> offsets(const PointOffsets &pointX)
{
    QVector<int> result;
    for (int k = 0; k < pointX.size(); ++k)
        result.append(pointX.at(k));
    return result;
}

// With no points, last is -1, so the range is computed over 0..-1 and fit is given a count of 0.
ChartScale scaleFor(ChartLine &line, const QRect &plot)
{
    const int last = line.points.size() - 1;
    line.computeRange(0, last);
    const ChartScale scale = ChartScale::fit(plot, line.minValue, line.maxValue, last + 1);
    line.computePointX(0, last, scale);
    return scale;
}

} // namespace

void TestChartArithmetic::scale_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<double>("yMin");
    QTest::addColumn<double>("yMax");
    QTest::addColumn<double>("xStep");
    QTest::addColumn<QVector<int>>("pointX");

    // Plot 400 x 220.
    QTest::newRow("empty") << QList<double>() << -1.1 << 1.1 << 0.0 << QVector<int>();
    // One point of 50 gives yMax 55 (50 × 1.1), with the lower bound kept at -1.1 so that 0 stays
    // on the axis. xStep is the whole 400-pixel width.
    QTest::newRow("one point of 50") << QList<double>{50} << -1.1 << 55.0 << 400.0 << QVector<int>{0};
    // Three points give xStep 400/3 ≈ 133.33, so the offsets 0, 133.33 and 266.67 round to 0, 133
    // and 267.
    QTest::newRow("all negative") << QList<double>{-10, -50, -3} << -55.0 << 1.1 << 400.0 / 3
                                  << QVector<int>{0, 133, 267};
    QTest::newRow("both signs") << QList<double>{-20, 0, 100} << -22.0 << 110.0 << 400.0 / 3
                                << QVector<int>{0, 133, 267};
}

void TestChartArithmetic::scale()
{
    QFETCH(QList<double>, values);
    QScopedPointer<ChartLine> line(lineOf(values));
    const QRect plot(70, 40, 400, 220);
    const ChartScale scale = scaleFor(*line, plot);

    QTEST(scale.yMin, "yMin");
    QTEST(scale.yMax, "yMax");
    QTEST(scale.xStep, "xStep");
    // For "both signs", yScale is 220 / (110 - (-22)) = 220 / 132 ≈ 1.67 pixels per unit.
    QCOMPARE(scale.yScale, 220 / (scale.yMax - scale.yMin));
    QTEST(offsets(line->pointX), "pointX");
    // 0 always lies inside the value axis.
    const int y0 = scale.zeroRow(plot);
    // bottom + 1 is allowed because QRect::bottom() is top + height - 1, and 0 may sit at yMin.
    QVERIFY(y0 >= plot.top() && y0 <= plot.bottom() + 1);
}

void TestChartArithmetic::rangeCoversOnlyTheView()
{
    QScopedPointer<ChartLine> line(lineOf({500, 20, 30, -5, 900}));
    // Indices 1 to 3 hold 20, 30 and -5, so 500 and 900 outside the view are ignored.
    line->computeRange(1, 3);
    QCOMPARE(line->minValue, -5.0);
    QCOMPARE(line->maxValue, 30.0);

    // A view reaching beyond the points reads only the points there are.
    line->computeRange(3, 10);
    QCOMPARE(line->minValue, -5.0);
    QCOMPARE(line->maxValue, 900.0);
}

void TestChartArithmetic::pointOffsetsAndColumns()
{
    // Three points on 10 pixels: the offsets are rounded, the curve's columns
    // truncated, so the two differ by one pixel at the third point.
    QScopedPointer<ChartLine> line(lineOf({1, 2, 3}));
    const QRect plot(50, 0, 10, 100);
    const ChartScale scale = scaleFor(*line, plot);
    // xStep is 10/3 ≈ 3.33, so the third point lies at 6.67: its offset rounds to 7, but its
    // column truncates to 50 + 6 = 56.
    QCOMPARE(offsets(line->pointX), (QVector<int>{0, 3, 7}));
    QCOMPARE(scale.columnOf(plot, 2), 56);

    // A value is drawn yScale pixels per unit above the zero line.
    const int y0 = scale.zeroRow(plot);
    QCOMPARE(y0, int(plot.top() + scale.yScale * scale.yMax));
    QCOMPARE(scale.rowOf(y0, 2), int(y0 - scale.yScale * 2));
    // Absurd values still give a coordinate (saturated, never undefined).
    QVERIFY(scale.rowOf(y0, qInf()) < -1000000);
    QVERIFY(scale.rowOf(y0, qQNaN()) < -1000000);
}

void TestChartArithmetic::pointStep_data()
{
    QTest::addColumn<double>("pixelsPerPoint");
    QTest::addColumn<int>("step");

    // 40 points × 0.5 = 20 px is too few. The multiples of 50 give 25, 50, 75 and then 200 × 0.5 =
    // 100 ≥ 80.
    QTest::newRow("1000 points on 500 pixels") << 0.5 << 200;
    QTest::newRow("one point reaches 80") << 80.0 << 1;
    QTest::newRow("40 is the last small step") << 2.0 << 40;
    // 40 × 1.5 = 60 and 50 × 1.5 = 75 both fall short, so 100 is the first step to reach 80 px.
    QTest::newRow("first multiple of 50 past 40") << 1.5 << 100;
    QTest::newRow("exactly 80 at 50") << 1.6 << 50;
    // 80 px needs 80 × 1048576 = 83886080 points, which rounds up to the next multiple of 50.
    QTest::newRow("tiny scale jumps ahead") << 1.0 / 1048576 << 83886100;
    // The 8e10 points needed do not fit an int, so the step is 0.
    QTest::newRow("too small for an int") << 1e-9 << 0;
    QTest::newRow("zero width") << 0.0 << 0;
    QTest::newRow("negative width") << -2.0 << 0;
    QTest::newRow("NaN") << qQNaN() << 0;
}

void TestChartArithmetic::pointStep()
{
    QFETCH(double, pixelsPerPoint);
    QTEST(pickPointStep(pixelsPerPoint, 80), "step");
}

void TestChartArithmetic::valueStep_data()
{
    QTest::addColumn<double>("pixelsPerUnit");
    QTest::addColumn<double>("step");

    // Each step is the smallest in the series to cover 30 px: 0.3 × 100 = 30.
    QTest::newRow("100 pixels per unit") << 100.0 << 0.3;
    // 0.5 × 40 = 20 px falls short, while 0.8 × 40 = 32 px is enough.
    QTest::newRow("0.8 follows 0.5") << 40.0 << 0.8;
    QTest::newRow("1 follows 0.8") << 30.0 << 1.0;
    // 0.00001 is the floor of the series, even though it spans 100 px here.
    QTest::newRow("smallest step") << 1e7 << 0.00001;
    // 3000 × 0.01 = 30 px exactly.
    QTest::newRow("multiple of 50") << 0.01 << 3000.0;
    QTest::newRow("huge values") << 1e-300 << 3e301;
    QTest::newRow("zero height") << 0.0 << 0.0;
    QTest::newRow("negative height") << -3.0 << 0.0;
}

void TestChartArithmetic::valueStep()
{
    QFETCH(double, pixelsPerUnit);
    QFETCH(double, step);
    // QCOMPARE on doubles is fuzzy, so steps such as 0.3 match despite binary rounding.
    QCOMPARE(pickValueStep(pixelsPerUnit, 30), step);
}

void TestChartArithmetic::valueLabel_data()
{
    QTest::addColumn<double>("magnitude");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("belowZero");
    QTest::addColumn<QString>("label");

    QTest::newRow("plain") << 999.0 << 1 << false << "999.0";
    // Magnitudes from 1000 up take a k suffix, and from a million an M, each with the given
    // decimals.
    QTest::newRow("1000 is 1.0k") << 1000.0 << 1 << false << "1.0k";
    QTest::newRow("1500") << 1500.0 << 1 << false << "1.5k";
    QTest::newRow("2000000") << 2000000.0 << 1 << false << "2.0M";
    // The magnitude is passed as positive, and the sign comes only from belowZero.
    QTest::newRow("below zero") << 1500.0 << 1 << true << "-1.5k";
    QTest::newRow("two decimals") << 0.3 << 2 << true << "-0.30";
}

void TestChartArithmetic::valueLabel()
{
    QFETCH(double, magnitude);
    QFETCH(int, decimals);
    QFETCH(bool, belowZero);
    // The global qualifier is needed because this slot has the same name as the function.
    QTEST(::valueLabel(magnitude, decimals, belowZero), "label");
}

void TestChartArithmetic::ticks_data()
{
    QTest::addColumn<QRect>("plot");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("yTickCountUp");
    QTest::addColumn<int>("yTickCountDown");

    // Values -10 .. 100 on 242 pixels: 2 pixels per unit, a tick every 20.
    QTest::newRow("1000 points on 500 pixels") << QRect(0, 0, 500, 242) << 1000 << 5 << 0;
    QTest::newRow("no points") << QRect(0, 0, 500, 242) << 0 << 0 << 0;
    QTest::newRow("no width") << QRect(0, 0, 0, 242) << 1000 << 5 << 0;
    // A negative size yields no value ticks at all.
    QTest::newRow("negative size") << QRect(0, 0, -30, -40) << 1000 << 0 << 0;
}

void TestChartArithmetic::ticks()
{
    QFETCH(QRect, plot);
    QFETCH(int, points);
    ChartScale scale = ChartScale::fit(plot, -10, 100, points);
    ChartTicks ticks;
    ticks.compute(scale, points > 0);
    QTEST(ticks.yTickCountUp, "yTickCountUp");
    QTEST(ticks.yTickCountDown, "yTickCountDown");
}

void TestChartArithmetic::timeAxis_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("spanSecs");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<int>("secondOffset");
    QTest::addColumn<QString>("secondLabel");

    // Starting 2026-03-12 23:55:00, on 500 pixels; wider labels stand further apart.
    QTest::newRow("within a day: every 200 of 1000 points") << 1000 << 240 << "23:55:00" << 200 << "23:55:48";
    // 500 px over 1000 points is 0.5 px per point. Point 200 falls 200 × 240 / 999 ≈ 48 s after
    // the start.
    QTest::newRow("across midnight, short: dated times") << 1000 << 600 << "03-12 23:55:00" << 300 << "03-12 23:58:00";
    // Dated labels are wider, so the step grows to 300 points (150 px), and 300 × 600 / 999 ≈ 180
    // s.
    QTest::newRow("17 days: whole days") << 100000 << 17 * 86400 << "03-13 00:00" << 23550 << "03-17 00:00";
}

void TestChartArithmetic::timeAxis()
{
    QFETCH(int, points);
    QFETCH(int, spanSecs);
    const QDateTime start(QDate(2026, 3, 12), QTime(23, 55));
    QList<ChartPoint *> line;
    for (int i = 0; i < points; ++i)
        line << new ChartPoint(0, start.addSecs(qint64(i) * spanSecs / (points - 1)), QVariant());
    QFont font;
    font.setPointSize(12);
    const TimeAxis axis = TimeAxis::layout(line, 0, points - 1, 500.0 / points, 500, QFontMetrics(font));
    // The points are freed right after layout, and the checks below read only the axis's ticks.
    qDeleteAll(line);
    QVERIFY(axis.ticks.size() >= 2);
    QTEST(axis.ticks.at(0).label, "firstLabel");
    QTEST(axis.ticks.at(1).offset, "secondOffset");
    QTEST(axis.ticks.at(1).label, "secondLabel");
    // Ticks stand at least minPixels apart, all on the plot.
    for (int i = 1; i < axis.ticks.size(); ++i)
        QVERIFY((axis.ticks.at(i).offset - axis.ticks.at(i - 1).offset) * 500.0 / points >= TimeAxis::minPixels);
    QVERIFY(axis.ticks.last().offset * 500.0 / points <= 500);
}

MERIDO_TEST_MAIN(TestChartArithmetic)
#include "tst_chartarithmetic.moc"
