/*
 * Compares TextColumn's right-aligned drawing of a list of lines with QPainter::drawText on the
 * same box and font, the lines joined by newlines. Each case is painted both ways onto a 300 dpi
 * image and into a 300 dpi PDF that is rasterised at 150 dpi, and the two pictures must match
 * pixel for pixel each time.
 */
#include "reports/textcolumn.h"

#include "reportfixtures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <functional>

// A column drawn glyph run by glyph run looks exactly as drawText() lays
// the same lines out: same glyphs, same places, same clipping, on the
// screen and in a PDF.
class TestTextColumn : public QObject
{
    Q_OBJECT

    using Paint = std::function<void(QPainter &)>;

    static QImage onImage(const Paint &paint)
    {
        // A white 900 × 700 image, large enough for every box of the data rows at offset 40, 30
        // plus the 20 pixel shift.
        QImage image(900, 700, QImage::Format_ARGB32);
        image.setDotsPerMeterX(11811); // 300 dots per inch, as the reports lay out
        image.setDotsPerMeterY(11811);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        return image;
    }

    // The page as a PDF reader shows it.
    static QImage inPdf(const Paint &paint)
    {
        // The folder, the PDF and the PNG are removed on return, after the image has been loaded
        // from it.
        QTemporaryDir dir;
        {
            // The inner scope ends the painter and then the writer, which finishes the PDF before
            // it is rasterised.
            QPdfWriter writer(dir.filePath("page.pdf"));
            writer.setResolution(300);
            QPainter painter(&writer);
            paint(painter);
        }
        // The options ask for a single page rendered at 150 dpi to page.png; the helper fails the
        // test if the tool does not succeed.
        runChecked("pdftoppm", {"-r", "150", "-png", "-singlefile", dir.filePath("page.pdf"), dir.filePath("page")});
        return QImage(dir.filePath("page.png"));
    }

private slots:
    void drawsAsDrawText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        // The lines mix digits, blanks, signs, decimal commas, dashes and over-range text, as
        // report columns hold.
        const QStringList numbers{"1", "17", "118", "9999", "10000", "47"};
        const QStringList values{"118.6", "", "-OL *", "OL", "0.05", "1,204", "+3.5", "77.7"};
        const QStringList spots{"1 (1–3)", "68 (202–204)", "LOL (10–1)", "0-0 (*)"};
        QTest::newRow("numbers, sans") << "DejaVu Sans" << 9.0 << numbers << 300 << 600;
        QTest::newRow("values, serif") << "DejaVu Serif" << 9.0 << values << 300 << 600;
        QTest::newRow("spots, large") << "DejaVu Sans" << 14.0 << spots << 500 << 600;
        // A box 100 pixels tall holds fewer than the six lines, so the lower ones must be clipped
        // alike.
        QTest::newRow("lines below the box are cut") << "DejaVu Sans" << 9.0 << numbers << 300 << 100;
        // A box 120 pixels wide is narrower than these lines at 11 points, so their left parts are
        // clipped.
        QTest::newRow("lines wider than the box are cut") << "DejaVu Serif" << 11.0 << spots << 120 << 600;
        QTest::newRow("other characters") << "DejaVu Sans" << 9.0 << QStringList{"12.5", "µm", "AV", "12.5"} << 300
                                          << 600;
    }

    void drawsAsDrawText()
    {
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(QStringList, lines);
        QFETCH(int, width);
        QFETCH(int, height);
        const QRect box(40, 30, width, height);
        QFont font(family);
        font.setPointSizeF(points);
        // Moved down, as the pages below a letterhead are.
        const Paint byDrawText = [&](QPainter &painter) {
            // Both painters are translated alike, so the column has to follow the painter's
            // transform and not raw device positions.
            painter.translate(0, 20);
            painter.setFont(font);
            painter.drawText(box, Qt::AlignRight | Qt::AlignTop, lines.join(QLatin1Char('\n')));
        };
        const Paint byColumn = [&](QPainter &painter) {
            painter.translate(0, 20);
            painter.setFont(font);
            TextColumn(painter).drawRightAligned(painter, box, lines);
        };

        const QImage expected = onImage(byDrawText);
        // Guards against a pass on two blank pictures: drawText must have put something on the
        // page.
        QVERIFY(expected != onImage([](QPainter &) {}));
        QCOMPARE(onImage(byColumn), expected);
        const QImage expectedPdf = inPdf(byDrawText);
        QVERIFY(!expectedPdf.isNull());
        // The PDF path is compared as well, where glyphs are written as text and rendered by the
        // reader.
        QCOMPARE(inPdf(byColumn), expectedPdf);
    }
};

MERIDO_TEST_MAIN(TestTextColumn)
#include "tst_textcolumn.moc"
