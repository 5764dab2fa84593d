// Every text of the readout panel, the histogram and the chart is whole and
// apart from the others, at several font sizes and data sets, in the window
// at its default size. The pictures are kept in the build tree for a look.
#include "app/widget.h"
#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>

#include <memory>

class TestTextLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<Widget> window;

    void openWindow(int pointSize)
    {
        QFont font = QApplication::font();
        font.setPointSize(pointSize);
        QApplication::setFont(font);
        window = std::make_unique<Widget>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    static void save(QWidget *widget, const QString &name)
    {
        QDir dir(testBinDir());
        dir.mkpath(QStringLiteral("textlayout"));
        widget->grab().save(dir.filePath(QStringLiteral("textlayout/%1.png").arg(name)));
    }

    // No two rectangles overlap (or touch, with apart), none leaves bounds.
    static QString collision(const QVector<QRect> &rects, const QRect &bounds, int apart = 0)
    {
        for (int i = 0; i < rects.size(); ++i) {
            if (!bounds.contains(rects.at(i)))
                return QStringLiteral("text %1 leaves the widget").arg(i);
            for (int j = i + 1; j < rects.size(); ++j) {
                if (rects.at(i).adjusted(-apart, 0, apart, 0).intersects(rects.at(j)))
                    return QStringLiteral("texts %1 and %2 collide").arg(i).arg(j);
            }
        }
        return QString();
    }

private slots:
    void cleanup()
    {
        window.reset();
        QApplication::setFont(QFont());
    }

    void readoutPanel_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
        QTest::newRow("16 pt") << 16;
    }
    void readoutPanel()
    {
        QFETCH(int, pointSize);
        openWindow(pointSize);
        auto *panel = window->findChild<QFrame *>("lcd");
        // The widest texts a long item shows.
        const QList<QPair<const char *, QString>> texts = {
            {"lcdNum", "Num:150000"}, {"lcdAvg", "Avg:1249.9"}, {"lcdMin", "Min:1000.0"},
            {"lcdMax", "Max:1249.9"}, {"lcdValue", "1249.9"},   {"lcdBasis", "NFe"},
            {"lcdUnit", "mil"}};
        for (const auto &text : texts)
            window->findChild<QLabel *>(text.first)->setText(text.second);
        QTest::qWait(20); // the layouts settle, rows restacked as need be
        save(panel, QStringLiteral("readouts-%1pt").arg(pointSize));
        save(window.get(), QStringLiteral("window-%1pt").arg(pointSize));

        QVector<QRect> rects;
        for (const auto &text : texts) {
            auto *label = window->findChild<QLabel *>(text.first);
            const QFontMetrics fm = label->fontMetrics();
            const QSize size(fm.horizontalAdvance(label->text()), fm.height());
            QVERIFY2(label->contentsRect().width() >= size.width(), text.first);
            const QRect box = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                                  label->contentsRect());
            rects << QRect(label->mapTo(panel, box.topLeft()), box.size());
        }
        const int blank = panel->fontMetrics().horizontalAdvance(QLatin1Char(' '));
        const QString fault = collision(rects, panel->contentsRect(), blank);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Short statistics keep their places: two to a row.
    void statisticsStayPairedWhileTheyFit()
    {
        openWindow(9);
        QTest::qWait(20);
        auto *num = window->findChild<QLabel *>("lcdNum");
        auto *avg = window->findChild<QLabel *>("lcdAvg");
        QCOMPARE(num->text(), QString("Num:0"));
        QCOMPARE(avg->y(), num->y());
        QVERIFY(avg->x() > num->geometry().right());
    }

    void charts_data()
    {
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<int>("spanSecs");
        QTest::addColumn<int>("decimals");
        const int days17 = 17 * 24 * 3600;
        for (int pt : {9, 12, 16}) {
            const QByteArray size = QByteArray::number(pt) + " pt, ";
            QTest::newRow(size + "empty") << pt << 0 << 0.0 << 0.0 << 0 << 1;
            QTest::newRow(size + "one reading, mil") << pt << 1 << 40.0 << 40.0 << 0 << 2;
            QTest::newRow(size + "100000 over 17 days") << pt << 100000 << 0.0 << 1250.0 << days17 << 1;
            QTest::newRow(size + "near 1000000") << pt << 5000 << 990000.0 << 1000000.0 << 7200 << 1;
            QTest::newRow(size + "-1000000 to 1000000") << pt << 300 << -1000000.0 << 1000000.0 << 300 << 1;
        }
    }
    void charts()
    {
        QFETCH(int, pointSize);
        QFETCH(int, count);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QFETCH(int, spanSecs);
        QFETCH(int, decimals);
        openWindow(pointSize);
        auto *histogram = window->findChild<Histogram *>();
        auto *chart = window->findChild<DMMChart *>();
        QRandomGenerator random(count);
        const QDateTime start(QDate(2026, 3, 12), QTime(14, 5, 9));
        QList<ChartPoint *> points;
        QList<double> values;
        for (int i = 0; i < count; ++i) {
            const double value = lowest + random.generateDouble() * (highest - lowest);
            const QDateTime time = start.addSecs(qint64(i) * spanSecs / std::max(1, count - 1));
            points << new ChartPoint(value, time, QVariant());
            values << value;
        }
        histogram->setDecimals(decimals);
        histogram->addValues(values);
        chart->setDecimals(decimals);
        chart->appendPoints(points, 0);

        const QString name =
            QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
        auto *tabs = window->findChild<QTabWidget *>("tabWidget");
        for (QWidget *view : {static_cast<QWidget *>(histogram), static_cast<QWidget *>(chart)}) {
            tabs->setCurrentWidget(view == chart ? view : view->parentWidget());
            view->repaint();
            save(view, view->metaObject()->className() + QStringLiteral("-") + name);
        }
        QString fault = collision(histogram->textRects(), histogram->rect());
        QVERIFY2(fault.isEmpty(), qPrintable("histogram: " + fault));
        fault = collision(chart->textRects(), chart->rect());
        QVERIFY2(fault.isEmpty(), qPrintable("chart: " + fault));
    }
};

MERIDO_TEST_MAIN(TestTextLayout)
#include "tst_textlayout.moc"
