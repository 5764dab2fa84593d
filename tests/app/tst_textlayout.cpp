// Every text of the readout panel, the table, the histogram, the chart and
// the inspection tab is whole and apart from the others, at several font
// sizes and data sets, in the window at its default size. The pictures are
// kept in the build tree for a look.
//
// Run with MERIDO_QT5CT_POINT_SIZE=n, the executable sets the font as a
// user's desktop does, through the qt5ct platform theme, and every test runs
// at that size alone.
#include "app/widget.h"
#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>

#include <memory>

class TestTextLayout : public QObject
{
    Q_OBJECT

    std::unique_ptr<Widget> window;

    // The desktop's size under qt5ct, or 0.
    static int qt5ctPointSize() { return qEnvironmentVariableIntValue("MERIDO_QT5CT_POINT_SIZE"); }

    static void addPointSizes()
    {
        QTest::addColumn<int>("pointSize");
        if (qt5ctPointSize() > 0) {
            QTest::newRow("qt5ct") << qt5ctPointSize();
            return;
        }
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
        QTest::newRow("16 pt") << 16;
    }

    static QString pictureName(const QString &view, int pointSize)
    {
        return QStringLiteral("%1-%2pt%3").arg(view).arg(pointSize).arg(qt5ctPointSize() > 0 ? "-qt5ct" : "");
    }

    void openWindow(int pointSize)
    {
        if (qt5ctPointSize() > 0) {
            QCOMPARE(QApplication::font().pointSize(), pointSize); // set by the theme
        } else {
            QFont font = QApplication::font();
            font.setPointSize(pointSize);
            QApplication::setFont(font);
        }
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
        if (qt5ctPointSize() == 0)
            QApplication::setFont(QFont());
    }

    void readoutPanel_data() { addPointSizes(); }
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
        auto fault = [&]() -> QString {
            QVector<QRect> rects;
            for (const auto &text : texts) {
                auto *label = window->findChild<QLabel *>(text.first);
                const QFontMetrics fm = label->fontMetrics();
                const QSize size(fm.horizontalAdvance(label->text()), fm.height());
                if (label->contentsRect().width() < size.width())
                    return QStringLiteral("%1 is cut").arg(text.first);
                const QRect box = QStyle::alignedRect(label->layoutDirection(), label->alignment(), size,
                                                      label->contentsRect());
                rects << QRect(label->mapTo(panel, box.topLeft()), box.size());
            }
            const int blank = panel->fontMetrics().horizontalAdvance(QLatin1Char(' '));
            return collision(rects, panel->contentsRect(), blank);
        };
        // The layouts settle, rows restacked as need be, in a few rounds of
        // posted events; a busy machine takes longer over them.
        QTRY_VERIFY2_WITH_TIMEOUT(fault().isEmpty(), qPrintable(fault()), 5000);
        save(panel, pictureName("readouts", pointSize));
        save(window.get(), pictureName("window", pointSize));

        // The live value is the largest text of the panel.
        const int valueHeight = window->findChild<QLabel *>("lcdValue")->fontMetrics().capHeight();
        for (const auto &text : texts) {
            if (qstrcmp(text.first, "lcdValue") != 0)
                QVERIFY2(window->findChild<QLabel *>(text.first)->fontMetrics().capHeight() < valueHeight, text.first);
        }
    }

    // Each column of the reading table is as wide as its header and its
    // widest text, a full time included: the room for the text inside a
    // cell, past the grid line and the style's margins, is more than the
    // text's advance, or the wrapping table shows the time's date only.
    void tableColumns_data() { addPointSizes(); }
    void tableColumns()
    {
        QFETCH(int, pointSize);
        openWindow(pointSize);
        QTest::qWait(20);
        auto *table = window->findChild<QTableView *>("tv");
        save(table, pictureName("table", pointSize));
        const QStringList widest{"1000000", "2026-12-31 23:59:59", "-0000.00", "mil", "NFe"};
        QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < widest.size(); ++column) {
            const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(column) > header->fontMetrics().horizontalAdvance(title), qPrintable(title));
            const int textRoom = table->columnWidth(column) - 1
                                 - 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
            QVERIFY2(textRoom > table->fontMetrics().horizontalAdvance(widest.at(column)), qPrintable(title));
        }
    }

    // The item tree shows its names whole at the window's default size,
    // a longer name that comes later included.
    void treeNames_data() { addPointSizes(); }
    void treeNames()
    {
        QFETCH(int, pointSize);
        openWindow(pointSize);
        window->findChild<Session *>()->createItem("Shell course 3 north", ItemData::MeasureData);
        auto *tree = window->findChild<QTreeView *>("tvItems");
        QAbstractItemView *view = tree;
        QTRY_VERIFY2(view->sizeHintForColumn(0) <= tree->viewport()->width(),
                     qPrintable(QString("%1 > %2").arg(view->sizeHintForColumn(0)).arg(tree->viewport()->width())));
        save(tree, pictureName("tree", pointSize));
    }

    // With no gauge, the status bar's line that says so and what to do is
    // whole in the window at its default size.
    void noGaugeLine_data() { addPointSizes(); }
    void noGaugeLine()
    {
        QFETCH(int, pointSize);
        fakeGauge()->setProperty("portPresent", false);
        openWindow(pointSize);
        fakeGauge()->setProperty("portPresent", true);
        QStatusBar *bar = window->statusBar();
        const QString line = bar->currentMessage();
        QVERIFY2(line.startsWith("No gauge found"), qPrintable(line));
        save(bar, pictureName("statusbar", pointSize));
        // The status bar draws its message inside a few pixels' margin and
        // leaves its corner to the size grip.
        QVERIFY2(bar->fontMetrics().horizontalAdvance(line) + 40 < bar->width(), qPrintable(line));
    }

    // The inspection tab needs no scrolling sideways at the window's
    // default size; the requirements come before the statistics, and the
    // rules' last column, the report button and the job fields show whole.
    void inspectionTab_data() { addPointSizes(); }
    void inspectionTab()
    {
        QFETCH(int, pointSize);
        openWindow(pointSize);
        auto *tabs = window->findChild<QTabWidget *>("tabWidget");
        auto *scroll = window->findChild<QScrollArea *>("inspectionScroll");
        tabs->setCurrentWidget(scroll);
        QTest::qWait(50);
        save(window.get(), pictureName("inspection", pointSize));

        QWidget *page = scroll->widget();
        QVERIFY2(!scroll->horizontalScrollBar()->isVisible(),
                 qPrintable(QString("page %1 wide in %2").arg(page->width()).arg(scroll->viewport()->width())));
        QVERIFY(page->width() <= scroll->viewport()->width());
        auto *requirements = page->findChild<QGroupBox *>("grpRequirements");
        auto *statistics = page->findChild<QGroupBox *>("grpStatistics");
        QVERIFY(requirements->mapTo(page, QPoint()).y() < statistics->mapTo(page, QPoint()).y());
        QVERIFY(requirements->mapTo(page, QPoint()).y() < scroll->viewport()->height() / 2);

        auto *rules = page->findChild<QTreeWidget *>("twRules");
        const int last = rules->columnCount() - 1;
        QVERIFY(rules->header()->sectionViewportPosition(last) + rules->header()->sectionSize(last)
                <= rules->viewport()->width());
        for (auto *button : page->findChildren<QAbstractButton *>())
            if (button->isVisible())
                QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
        for (auto *edit : page->findChildren<QLineEdit *>()) {
            if (edit->parentWidget()->objectName() == QLatin1String("grpJob"))
                QVERIFY2(edit->width() >= 15 * edit->fontMetrics().averageCharWidth(), qPrintable(edit->objectName()));
        }
        for (auto *label : page->findChildren<QLabel *>()) {
            if (!label->wordWrap() && label->isVisible())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
    }

    // Short statistics keep their places: two to a row.
    void statisticsStayPairedWhileTheyFit()
    {
        if (qt5ctPointSize() > 0)
            QSKIP("a question of the 9 pt font");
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
        const QList<int> sizes = qt5ctPointSize() > 0 ? QList<int>{qt5ctPointSize()} : QList<int>{9, 12, 16};
        for (int pt : sizes) {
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

        QString name = QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^a-z0-9]+"), "-");
        if (qt5ctPointSize() > 0)
            name += QStringLiteral("-qt5ct");
        auto *tabs = window->findChild<QTabWidget *>("tabWidget");
        for (QWidget *view : {static_cast<QWidget *>(histogram), static_cast<QWidget *>(chart)}) {
            tabs->setCurrentWidget(view == chart ? view : view->parentWidget());
            view->repaint();
            save(view, view->metaObject()->className() + QStringLiteral("-") + name);
        }
        QString fault = collision(histogram->textRects(), histogram->rect());
        QVERIFY2(fault.isEmpty(), qPrintable("histogram: " + fault));
        // Every class bound is named, upper bounds included.
        QStringList drawn;
        for (const ChartText &text : histogram->drawnTexts())
            drawn << text.text;
        const QString all = drawn.join(' ');
        for (int bound : {0, 200, 400, 600, 800, 1000, 1250})
            QVERIFY2(all.contains(QString::number(bound, 'f', decimals)), qPrintable(all));
        fault = collision(chart->textRects(), chart->rect());
        QVERIFY2(fault.isEmpty(), qPrintable("chart: " + fault));
    }
};

// As MERIDO_TEST_MAIN, but with MERIDO_QT5CT_POINT_SIZE the font comes from
// the qt5ct theme, configured in the test's own configuration folder.
int main(int argc, char *argv[])
{
    qunsetenv("QT_QPA_PLATFORMTHEME");
    if (const int pointSize = qEnvironmentVariableIntValue("MERIDO_QT5CT_POINT_SIZE")) {
        const QString folder = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/qt5ct");
        QDir().mkpath(folder);
        QFile conf(folder + QStringLiteral("/qt5ct.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        conf.write(QStringLiteral("[Fonts]\ngeneral=\"DejaVu Sans,%1,-1,5,50,0,0,0,0,0\"\n").arg(pointSize).toUtf8());
        conf.close();
        qputenv("QT_QPA_PLATFORMTHEME", "qt5ct");
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    giveEachWindowAFreshStore();
    TestTextLayout tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_textlayout.moc"
