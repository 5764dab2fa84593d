#include "charts/histogram.h"
#include "charts/histogrambin.h"
#include "support/testsupport.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

// The histogram widget: counting values into the classes, and the picture.
class TestHistogram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void classOfValue_data();
    void classOfValue();
    void countsEqualARecount();
    void barsOnScreen();
    void tinySizesDoNotHang_data();
    void tinySizesDoNotHang();
    void savePicture();
    void fittedClassesFollowTheReadings();
    void fittedCountsEqualARecount();
    void marksFitTheClassesAndAreDrawn();
    void overRangeAndFilledClassesKeepTheirLabels_data();
    void overRangeAndFilledClassesKeepTheirLabels();

private:
    void show(const QSize &size);
    QImage paintedImage();
    int classOf(double value) const;
    // The row of the fitted class of a value (the -OL row is row 0).
    int classOfFitted(double value) const
    {
        return histogram->fittedClasses().classOf(FittedClasses::toSteps(value, histogram->valueDecimals())) + 1;
    }

    QList<HistogramRange *> ranges;
    Histogram *histogram = nullptr;
};

namespace {

const QColor barColor = QColor::fromRgba(0xfffa9600);

} // namespace

// The eight classes the main window installs.
void TestHistogram::initTestCase()
{
    const double bounds[] = {std::numeric_limits<double>::lowest(), 0, 200, 400, 600, 800, 1000, 1250,
                             std::numeric_limits<double>::max()};
    for (int i = 0; i + 1 < int(std::size(bounds)); ++i)
        ranges.append(new HistogramRange{bounds[i], bounds[i + 1]});
}

void TestHistogram::cleanupTestCase()
{
    qDeleteAll(ranges);
}

void TestHistogram::init()
{
    histogram = new Histogram;
    histogram->setRanges(ranges);
    histogram->setMargins(100, 20, 20, 50);
}

void TestHistogram::cleanup()
{
    delete histogram;
    histogram = nullptr;
}

void TestHistogram::show(const QSize &size)
{
    histogram->resize(size);
    histogram->show();
    QVERIFY(QTest::qWaitForWindowExposed(histogram));
}

QImage TestHistogram::paintedImage()
{
    histogram->repaint();
    return histogram->picture().toImage();
}

int TestHistogram::classOf(double value) const
{
    for (int row = 0; row < ranges.size(); ++row) {
        if (histogram->bin(row)->members.contains(value))
            return row;
    }
    return -1;
}

void TestHistogram::classOfValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("row");

    QTest::newRow("exactly 200") << 200.0 << 1;
    QTest::newRow("just above 200") << 200.05 << 2;
    QTest::newRow("exactly 0") << 0.0 << 0;
    QTest::newRow("just above 0") << 0.1 << 1;
    QTest::newRow("negative") << -35.0 << 0;
    QTest::newRow("exactly 1250") << 1250.0 << 6;
    QTest::newRow("1250.5") << 1250.5 << 7;
    QTest::newRow("lowest double: no class") << std::numeric_limits<double>::lowest() << -1;
    // Over-range readings: "OL" in the top class, "-OL" in the bottom one.
    QTest::newRow("+infinity") << std::numeric_limits<double>::infinity() << 7;
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity() << 0;
}

void TestHistogram::classOfValue()
{
    QFETCH(double, value);
    histogram->addValue(value);
    QTEST(classOf(value), "row");
}

void TestHistogram::countsEqualARecount()
{
    // Values counted one by one, in lists, after a clear and after new
    // classes must land where a full recount of every value puts them.
    QRandomGenerator random(3);
    QVector<double> all;
    auto next = [&] {
        const double bounds[] = {0, 200, 400, 1250};
        const double value = random.bounded(4) == 0 ? bounds[random.bounded(4)] : random.bounded(1600.0) - 100;
        all.append(value);
        return value;
    };
    auto verifyCounts = [&] {
        for (int row = 0; row < ranges.size(); ++row) {
            HistogramBin recount;
            recount.range = ranges.at(row);
            recount.recount(all);
            QCOMPARE(histogram->bin(row)->members, recount.members);
        }
    };

    for (int i = 0; i < 500; ++i)
        histogram->addValue(next());
    QList<double> list;
    for (int i = 0; i < 500; ++i)
        list.append(next());
    histogram->addValues(list);
    verifyCounts();

    histogram->clearValues();
    all.clear();
    verifyCounts();
    for (int i = 0; i < 300; ++i)
        histogram->addValue(next());
    histogram->setRanges(ranges);
    verifyCounts();
}

void TestHistogram::barsOnScreen()
{
    // Plot 401 x 400 with its lower-left corner at (100, 420): rows 50 high,
    // at a font whose labels fit two to a bar.
    QFont font = histogram->font();
    font.setPointSize(9);
    histogram->setFont(font);
    show(QSize(521, 470));
    for (int i = 0; i < 5; ++i)
        histogram->addValue(100);
    histogram->addValues({300, 300, 300});
    const QImage image = paintedImage();

    // Axes along the plot's left and bottom edges.
    QVERIFY(image.pixelColor(99, 200).lightness() < 100);
    QVERIFY(image.pixelColor(300, 421).lightness() < 100);

    // Row 1 (5 values) 400 pixels long, row 2 (3 values) 240, row 3 (none) 1.
    QCOMPARE(image.pixelColor(100, 335), barColor);
    QCOMPARE(image.pixelColor(499, 335), barColor);
    QVERIFY(image.pixelColor(500, 335) != barColor);
    QCOMPARE(image.pixelColor(339, 285), barColor);
    QVERIFY(image.pixelColor(340, 285) != barColor);
    QCOMPARE(image.pixelColor(100, 245), barColor);
    QVERIFY(image.pixelColor(101, 245) != barColor);

    // The count is written on the long bar.
    bool countOnBar = false;
    for (int x = 250; x < 350 && !countOnBar; ++x) {
        for (int y = 330; y < 360 && !countOnBar; ++y) {
            const QColor c = image.pixelColor(x, y);
            countOnBar = c.blue() > c.red() + 50;
        }
    }
    QVERIFY(countOnBar);
}

void TestHistogram::tinySizesDoNotHang_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("smaller than the margins") << QSize(100, 60);
    QTest::newRow("plot one pixel wide") << QSize(121, 200);
    QTest::newRow("plot two pixels wide") << QSize(122, 200);
    QTest::newRow("one pixel") << QSize(1, 1);
}

void TestHistogram::tinySizesDoNotHang()
{
    QFETCH(QSize, size);
    histogram->addValues({5, 100, 100, 2000});
    show(size);
    paintedImage();
    QVERIFY(!histogram->picture().isNull());
}

void TestHistogram::savePicture()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("histogram.jpg"));
    QVERIFY(!histogram->savePicture(file)); // never painted

    show(QSize(500, 400));
    histogram->addValue(120);
    paintedImage();
    QVERIFY(histogram->savePicture(file));
    QCOMPARE(QImage(file).size(), QSize(500, 400));
    QVERIFY(!histogram->savePicture(dir.filePath(QStringLiteral("missing/histogram.png"))));
}

// Fitted on request: 8 to 20 classes of a round width over the readings,
// between the over-range rows; the count axis at round steps. Readings
// inside the classes leave them as they are; one beyond fits them again,
// at least twice as wide.
void TestHistogram::fittedClassesFollowTheReadings()
{
    histogram->setDecimals(1);
    histogram->addValues({100.0, 180.5, 250.0, 300.0});
    QVERIFY(!histogram->isFitted());
    QCOMPARE(histogram->bin(1)->members.size(), 2); // 0..200 and 200..400 hold all
    histogram->setFitToReadings(true);
    const FittedClasses classes = histogram->fittedClasses();
    QCOMPARE(classes.start, qint64(800)); // 80.0 um
    QCOMPARE(classes.width, qint64(200)); // 20.0 um
    QCOMPARE(classes.count, 11);
    QCOMPARE(histogram->bin(classes.count + 1)->range->low, 300.0);
    QCOMPARE(histogram->bin(classOfFitted(180.5))->members, QVector<double>{180.5});

    histogram->addValue(219.9);
    histogram->addValue(std::numeric_limits<double>::infinity());
    QCOMPARE(histogram->fittedClasses().start, classes.start);
    QCOMPARE(histogram->bin(classes.count + 1)->members.size(), 1); // OL row

    histogram->addValue(301.0);
    const FittedClasses grown = histogram->fittedClasses();
    QVERIFY(grown.start <= 1000 && grown.bound(grown.count) >= 3010);
    QVERIFY(grown.count * grown.width >= 2 * classes.count * classes.width);
    QVERIFY(grown.count >= FittedClasses::fewestClasses && grown.count <= FittedClasses::mostClasses);

    show(QSize(521, 470));
    for (int i = 0; i < 300; ++i)
        histogram->addValue(150.0);
    paintedImage();
    QCOMPARE(histogram->fittedClasses().start, grown.start);
    QStringList ticks;
    for (const ChartText &text : histogram->drawnTexts()) {
        if (text.rect.top() > 470 - 50)
            ticks << text.text;
    }
    QVERIFY2(ticks.contains("100") && !ticks.contains("29"), qPrintable(ticks.join(' ')));

    histogram->setFitToReadings(false);
    QCOMPARE(histogram->bin(1)->range, ranges.at(1));
    QCOMPARE(histogram->bin(1)->members.size(), 302);
}

// However the values come, each fitted class holds exactly the values above
// its lower bound up to its upper bound, in resolution steps.
void TestHistogram::fittedCountsEqualARecount()
{
    histogram->setDecimals(2);
    histogram->setFitToReadings(true);
    QRandomGenerator random(5);
    QVector<double> all;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 400; ++i) {
            // Growing outward, with bounds hit exactly now and then, and
            // values between two steps (a conversion's) that a comparison of
            // doubles would put on the other side of a bound.
            const double value = i % 7 == 0   ? 10.0 * (i / 7)
                                 : i % 2 == 0 ? std::round(random.bounded(1.0 + i) * 100) / 100
                                              : (std::round(random.bounded(1.0 + i) * 10) * 10 + 0.4999) / 100;
            all.append(value);
            histogram->addValue(value);
        }
        const FittedClasses classes = histogram->fittedClasses();
        int total = 0;
        for (int k = 0; k < classes.count; ++k) {
            QVector<double> expected;
            for (double value : all) {
                const qint64 q = FittedClasses::toSteps(value, 2);
                if (q > classes.bound(k) && q <= classes.bound(k + 1))
                    expected.append(value);
            }
            QCOMPARE(histogram->bin(k + 1)->members, expected);
            total += expected.size();
        }
        QCOMPARE(total, all.size());
        histogram->clearValues();
        all.clear();
    }
}

// Marks fit the classes whatever the user chose, and are drawn as lines in
// their own colours with their labels on top.
void TestHistogram::marksFitTheClassesAndAreDrawn()
{
    show(QSize(521, 470));
    histogram->addValues({110.0, 120.0, 130.0});
    const QColor ndftColour(0, 137, 123);
    histogram->setMarks({ChartReference{120.0, "NDFT 120.0", ndftColour}});
    QVERIFY(histogram->isFitted() && !histogram->fitsToReadings());
    const QImage image = paintedImage();
    bool labelled = false;
    for (const ChartText &text : histogram->drawnTexts())
        labelled |= text.text == QLatin1String("NDFT 120.0");
    QVERIFY(labelled);
    int dashes = 0;
    for (int x = 110; x < 500; ++x) {
        for (int y = 20; y < 420; ++y)
            dashes += image.pixelColor(x, y) == ndftColour;
    }
    QVERIFY(dashes > 50);

    histogram->setMarks({});
    QVERIFY(!histogram->isFitted());
    QCOMPARE(histogram->bin(1)->range, ranges.at(1));
    QCOMPARE(histogram->bin(1)->members.size(), 3);
}

// Rows too short for a label at every bound, as at 16 pt on a 1366 x 768
// screen: "-OL", "OL" and a bound of every class that holds readings are
// still labelled, whichever bounds the other rows give up.
void TestHistogram::overRangeAndFilledClassesKeepTheirLabels_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QSize>("size");
    QTest::newRow("16 pt, 1366 x 768 maximised") << 16 << QSize(1075, 575);
    QTest::newRow("12 pt, default window") << 12 << QSize(700, 330);
    QTest::newRow("9 pt, default window") << 9 << QSize(700, 330);
}

void TestHistogram::overRangeAndFilledClassesKeepTheirLabels()
{
    QFETCH(int, pointSize);
    QFETCH(QSize, size);
    QFont font = histogram->font();
    font.setPointSize(pointSize);
    histogram->setFont(font);
    histogram->setDecimals(1);
    show(size);
    QRandomGenerator random(3);
    QList<double> values;
    for (int i = 0; i < 300; ++i)
        values << 100 + random.bounded(46);
    values << std::numeric_limits<double>::infinity() << -std::numeric_limits<double>::infinity();
    histogram->addValues(values);
    histogram->setMarks({ChartReference{120.0, "NDFT 120.0", Qt::darkGreen},
                         ChartReference{360.0, "Max 360.0", Qt::red}});
    paintedImage();
    QStringList drawn;
    for (const ChartText &text : histogram->drawnTexts())
        drawn << text.text;
    QVERIFY2(drawn.contains("OL") && drawn.contains("-OL"), qPrintable(drawn.join(' ')));
    const FittedClasses classes = histogram->fittedClasses();
    for (int k = 0; k < classes.count; ++k) {
        if (histogram->bin(k + 1)->members.isEmpty())
            continue;
        const QString low = QString::number(classes.bound(k) / 10.0, 'f', 1);
        const QString high = QString::number(classes.bound(k + 1) / 10.0, 'f', 1);
        QVERIFY2(drawn.contains(low) || drawn.contains(high), qPrintable(low + " " + drawn.join(' ')));
    }
}

MERIDO_TEST_MAIN(TestHistogram)
#include "tst_histogram.moc"
