#include "reports/textcolumn.h"

#include "support/testsupport.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

// A column drawn glyph run by glyph run looks exactly as drawText() lays
// the same lines out: same glyphs, same places, same clipping.
class TestTextColumn : public QObject
{
    Q_OBJECT

private:
    static QImage page()
    {
        QImage image(900, 700, QImage::Format_ARGB32);
        image.setDotsPerMeterX(11811); // 300 dots per inch, as the reports lay out
        image.setDotsPerMeterY(11811);
        image.fill(Qt::white);
        return image;
    }

private slots:
    void drawsAsDrawText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        const QStringList numbers{"1", "17", "118", "9999", "10000", "47"};
        const QStringList values{"118.6", "", "-OL *", "OL", "0.05", "1,204", "+3.5", "77.7"};
        const QStringList spots{"1 (1–3)", "68 (202–204)", "LOL (10–1)", "0-0 (*)"};
        QTest::newRow("numbers, sans") << "DejaVu Sans" << 9.0 << numbers << 300 << 600;
        QTest::newRow("values, serif") << "DejaVu Serif" << 9.0 << values << 300 << 600;
        QTest::newRow("spots, large") << "DejaVu Sans" << 14.0 << spots << 500 << 600;
        QTest::newRow("lines below the box are cut") << "DejaVu Sans" << 9.0 << numbers << 300 << 100;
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

        QImage expected = page();
        QPainter painter(&expected);
        painter.setFont(font);
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, lines.join(QLatin1Char('\n')));
        painter.end();

        QImage drawn = page();
        painter.begin(&drawn);
        painter.setFont(font);
        TextColumn column(painter);
        column.drawRightAligned(painter, box, lines);
        painter.end();

        QVERIFY(expected != page());
        QCOMPARE(drawn, expected);
    }
};

MERIDO_TEST_MAIN(TestTextColumn)
#include "tst_textcolumn.moc"
