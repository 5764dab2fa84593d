/*
 * Checks that the reduced polyline built for dense data draws the same curve as the full vertex
 * list. The envelope must keep the full curve's end points and the top and bottom row of every
 * pixel column, and a rendered picture of it may differ only at those extreme rows. Sparse data
 * must keep every vertex unchanged, and non-finite values must split the curve into separate
 * pieces. Each test fills a value vector, fits a ChartScale to a plot rectangle and compares what
 * curveVertices, curveEnvelope and curvePieces return.
 */
#include "charts/chartcurve.h"
#include "charts/chartscale.h"
#include "support/testsupport.h"

#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

// The per-column envelope must draw what the full curve draws.
class TestChartCurve : public QObject
{
    Q_OBJECT

private slots:
    void envelopeMatchesFullCurve_data();
    void envelopeMatchesFullCurve();
    void fewPointsDrawEveryVertex();
    void valuesNotFiniteLeaveGaps_data();
    void valuesNotFiniteLeaveGaps();
};

namespace {

// Strokes the vertices with a one-pixel pen on a white image, so that two vertex lists can be
// compared pixel by pixel.
QImage render(const QPolygon &vertices, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor::fromRgba(0xfffa9600));
    painter.drawPolyline(vertices);
    return image;
}

// The defaults let the first vertex of a column set both fields through min and max.
struct Extent
{
    int top = INT_MAX;
    int bottom = INT_MIN;
};

// A column with no vertex has no key, so comparing the key lists shows whether both curves cover
// the same columns.
QMap<int, Extent> columnExtents(const QPolygon &vertices)
{
    QMap<int, Extent> extents;
    for (const QPoint &vertex : vertices) {
        Extent &e = extents[vertex.x()];
        e.top = std::min(e.top, vertex.y());
        e.bottom = std::max(e.bottom, vertex.y());
    }
    return extents;
}

} // namespace

void TestChartCurve::envelopeMatchesFullCurve_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("onView");

    // Plot 300 pixels wide.
    QTest::newRow("noise, 40 points per column") << "noise" << 0 << 12000;
    // 601 points over 300 columns is about 2.003 per column, just past the two per column up to
    // which every vertex is kept.
    QTest::newRow("noise, just over 2 per column") << "noise" << 0 << 601;
    QTest::newRow("sawtooth with repeated rows") << "saw" << 0 << 5000;
    QTest::newRow("steps and spikes") << "spikes" << 0 << 20000;
    // The view starts at point 7000 and ends at point 21999, so points on both sides of it must be
    // ignored.
    QTest::newRow("zoomed part of the points") << "noise" << 7000 << 15000;
}

void TestChartCurve::envelopeMatchesFullCurve()
{
    QFETCH(QString, shape);
    QFETCH(int, first);
    QFETCH(int, onView);

    QVector<double> values;
    QRandomGenerator random(42);
    // The 100 extra values lie past the last point on view and must not affect the result.
    for (int i = 0; i < first + onView + 100; ++i) {
        if (shape == "noise")
            values.append(120 + random.bounded(40.0) - 20);
        else if (shape == "saw")
            values.append(i % 37);
        else
            values.append((i % 1000 == 500) ? 1300 : (i / 3000) * 10 - 15);
    }
    const QRect plot(70, 40, 300, 200);
    const int last = first + onView - 1;
    const ChartScale scale = ChartScale::fit(plot, -15, 1300, onView);

    const QPolygon full = curveVertices(values, first, last, plot, scale);
    const QPolygon envelope = curveEnvelope(values, first, last, plot, scale);
    // With only finite values there is exactly one piece, and it is the envelope.
    QCOMPARE(curvePieces(values, first, last, plot, scale), QVector<QPolygon>{envelope});
    // At most four vertices per column plus four, e.g. 1204 for a 300-pixel plot.
    QVERIFY(envelope.size() <= 4 * plot.width() + 4);

    QCOMPARE(envelope.first(), full.first());
    QCOMPARE(envelope.last(), full.last());
    const QMap<int, Extent> extents = columnExtents(full);
    const QMap<int, Extent> envelopeExtents = columnExtents(envelope);
    QCOMPARE(envelopeExtents.keys(), extents.keys());
    for (auto it = extents.cbegin(); it != extents.cend(); ++it) {
        QCOMPARE(envelopeExtents.value(it.key()).top, it->top);
        QCOMPARE(envelopeExtents.value(it.key()).bottom, it->bottom);
    }

    // Qt's one-pixel lines draw the bottom pixel of a vertical run only where
    // the path turns there, so the two pictures may differ in the end pixel
    // of a column's stroke, never elsewhere.
    const QSize size(plot.right() + 20, plot.bottom() + 20);
    const QImage fullImage = render(full, size);
    const QImage envelopeImage = render(envelope, size);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (fullImage.pixel(x, y) == envelopeImage.pixel(x, y))
                continue;
            ++differing;
            // For a column with no vertex, value() returns the default Extent, so any differing
            // pixel there fails the check.
            const Extent extent = extents.value(x);
            QVERIFY2(y == extent.top || y == extent.bottom, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
    // At most one differing end pixel per ten columns: 30 for this 300-pixel plot.
    QVERIFY2(differing <= plot.width() / 10, qPrintable(QString::number(differing)));
}

void TestChartCurve::fewPointsDrawEveryVertex()
{
    // Up to two points per pixel column the curve keeps every vertex.
    QVector<double> values;
    for (int i = 0; i < 600; ++i)
        values.append(std::sin(i / 10.0) * 100);
    const QRect plot(0, 0, 300, 200);
    const ChartScale scale = ChartScale::fit(plot, -100, 100, 600);
    const QVector<QPolygon> pieces = curvePieces(values, 0, 599, plot, scale);
    QCOMPARE(pieces.size(), 1);
    const QPolygon polyline = pieces.first();
    QCOMPARE(polyline.size(), 600);
    QCOMPARE(polyline, curveVertices(values, 0, 599, plot, scale));
    // The second vertex sits at the scale's row for its value, measured from the zero row.
    QCOMPARE(polyline.at(1), QPoint(0, scale.rowOf(scale.zeroRow(plot), values.at(1))));
}

void TestChartCurve::valuesNotFiniteLeaveGaps_data()
{
    QTest::addColumn<int>("pointsOnView");

    // Plot 300 pixels wide.
    QTest::newRow("every vertex") << 20;
    QTest::newRow("envelope") << 3000;
}

// Over-range readings are plotted as infinities: the curve breaks there, and
// the columns stay those of the unbroken curve.
void TestChartCurve::valuesNotFiniteLeaveGaps()
{
    QFETCH(int, pointsOnView);

    const double infinity = std::numeric_limits<double>::infinity();
    // With 20 points, indices 1, 4, 5 and 18 are not finite, leaving pieces 0, 2..3, 6..17 and 19.
    QVector<double> values(pointsOnView, 50.0);
    values[1] = infinity; // a lone point 0 before it
    values[4] = -infinity;
    values[5] = std::nan("");
    values[pointsOnView - 2] = infinity; // a lone last point after it
    const QRect plot(70, 40, 300, 200);
    const ChartScale scale = ChartScale::fit(plot, 0, 50, pointsOnView);

    const QVector<QPolygon> pieces = curvePieces(values, 0, pointsOnView - 1, plot, scale);
    QCOMPARE(pieces.size(), 4);
    const int row = scale.rowOf(scale.zeroRow(plot), 50);
    QCOMPARE(pieces.at(0), QPolygon({QPoint(scale.columnOf(plot, 0), row)}));
    QCOMPARE(pieces.at(1).first(), QPoint(scale.columnOf(plot, 2), row));
    QCOMPARE(pieces.at(1).last(), QPoint(scale.columnOf(plot, 3), row));
    // Both the infinity at 4 and the NaN at 5 break the curve, so the third piece starts at point
    // 6.
    QCOMPARE(pieces.at(2).first(), QPoint(scale.columnOf(plot, 6), row));
    QCOMPARE(pieces.at(3), QPolygon({QPoint(scale.columnOf(plot, pointsOnView - 1), row)}));
}

MERIDO_TEST_MAIN(TestChartCurve)
#include "tst_chartcurve.moc"
