/*
 * Feeds readings through the fake gauge's display slot into the main window. It checks each view
 * that follows them: the item's data list, the table, the readout labels, the histogram bins and
 * the chart curve. A reading is kept only while recording into a measurement item; otherwise the
 * window deletes it, which the tests observe through QPointer. Further tests cover unit changes
 * that reload the views, commands on the item tree that stop a recording and say why, and
 * over-range readings that are counted but kept out of the statistics and the curve. Each test
 * gets a new connected window from init, deleted in cleanup.
 */
#include "app/widget.h"
#include "charts/chartline.h"
#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "charts/histogrambin.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include <cmath>

// Live readings from the fake gauge into the active item and its views.
class TestLiveReadings : public QObject
{
    Q_OBJECT

    QObject *gauge = nullptr;
    WindowDriver w;

    // Measure1 is the first child of the second top-level node.
    ItemData *measure1() { return w.item(w.node(1, 0)); }
    DMMChart *chart() { return w.window->findChild<DMMChart *>("chart"); }
    Histogram *histogram() { return w.window->findChild<Histogram *>("Histogram1"); }
    // Values are formatted with two decimals so that readings reloaded in mils can be compared as
    // text.
    QStringList chartValues()
    {
        QStringList values;
        for (double value : chart()->line(0)->values)
            values << QString::number(value, 'f', 2);
        return values;
    }
    QStringList chartLabels()
    {
        QStringList labels;
        for (const ChartPoint *point : chart()->line(0)->points)
            labels << point->label.toString();
        return labels;
    }
    // A failed invocation returns only from this helper, but still fails the test.
    void send(DmmData *reading) { QVERIFY(QMetaObject::invokeMethod(gauge, "display", Q_ARG(const DmmData *, reading))); }
    void newItem(const QString &name)
    {
        // The answer is queued before the trigger, because the input dialog blocks until it is
        // filled in.
        answerNextModal([name](QWidget *dialog) { typeIntoInputDialog(dialog, name); });
        w.trigger("actionItemNew");
    }
    void deleteItem(const QModelIndex &node)
    {
        w.tree()->setCurrentIndex(node);
        // Deleting asks for confirmation; Yes is queued so the trigger returns with the item gone.
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
    }
    QImage chartImage()
    {
        // The chart is made the current tab first, so it is shown and laid out when grabbed.
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentWidget(chart());
        return chart()->grab().toImage();
    }
    void hoverChart(const QPoint &plotPos)
    {
        // plotPos is relative to the plot area; adding its top-left gives chart coordinates, and
        // the global position is derived from those.
        const QPoint pos = chart()->plotArea().topLeft() + plotPos;
        QMouseEvent event(QEvent::MouseMove, pos, chart()->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(chart(), &event);
    }

private slots:
    void initTestCase()
    {
        gauge = fakeGauge();
        QVERIFY(gauge);
    }

    void init()
    {
        w.openConnected();
    }

    void cleanup() { delete w.window; }

    void notRecordingDeletesUnseen()
    {
        QPointer<DmmData> reading = makeReading(120);
        send(reading);
        // Without Start the window deletes the reading at once: the pointer is null and the
        // readouts keep their idle texts.
        QVERIFY(reading.isNull());
        QCOMPARE(w.table()->rowCount(), 0);
        QCOMPARE(w.label("lcdValue"), QString("00000"));
        QCOMPARE(w.label("lcdNum"), QString("Num:0"));
        QVERIFY(measure1()->dataList().isEmpty());
    }

    void recordedEverywhere()
    {
        w.trigger("actionStart");
        send(makeReading(120, "um", "Fe"));
        send(makeReading(130, "um", "NFe"));
        QCOMPARE(measure1()->dataList().size(), 2);
        QCOMPARE(w.column(2), QStringList({"120", "130"}));
        QCOMPARE(w.label("lcdValue"), QString("130"));
        QCOMPARE(w.label("lcdUnit"), QString("um"));
        QCOMPARE(w.label("lcdBasis"), QString("NFe"));
        QCOMPARE(w.label("lcdNum"), QString("Num:2"));
        // (120 + 130) / 2 = 125.0, shown with one decimal for micrometres.
        QCOMPARE(w.label("lcdAvg"), QString("Avg:125.0"));
        QCOMPARE(histogram()->valueCount(), 2);
        QCOMPARE(histogram()->bin(1)->members.size(), 2); // 0 < v <= 200
        QCOMPARE(chartLabels(), QStringList({"120um Fe", "130um NFe"}));
        QCOMPARE(chart()->line(0)->values, QVector<double>({120, 130}));

        // The table shows the last row once control is back in the event loop.
        auto *tv = w.window->findChild<QTableView *>("tv");
        // 200 more rows overflow the view. The scroll to the last row is only checked after
        // processEvents has run.
        for (int i = 0; i < 200; ++i)
            send(makeReading(100 + i));
        QCoreApplication::processEvents();
        const QRect lastRow = tv->visualRect(w.table()->index(w.table()->rowCount() - 1, 0));
        QVERIFY(tv->viewport()->rect().contains(lastRow));

        w.trigger("actionStop");
        QPointer<DmmData> late = makeReading(99);
        send(late);
        QVERIFY(late.isNull());
        // The reading sent after Stop is deleted, so the 2 + 200 recorded readings remain.
        QCOMPARE(measure1()->dataList().size(), 202);
    }

    void unitSwitchReloadsInMils()
    {
        w.trigger("actionStart");
        send(makeReading(254, "um"));
        // 254 um is 10 mils and 508 um is 20 mils. The mil reading switches the item to mils and
        // reloads what it already holds.
        send(makeReading(508, "mil"));
        QCOMPARE(measure1()->unit(), QString("mil"));
        QCOMPARE(w.column(2), QStringList({"10.00", "20.00"}));
        QCOMPARE(w.column(3), QStringList({"mil", "mil"}));
        QCOMPARE(w.label("lcdUnit"), QString("mil"));
        QCOMPARE(w.label("lcdValue"), QString("20.00"));
        // (10 + 20) / 2 = 15.00, with two decimals in mils.
        QCOMPARE(w.label("lcdAvg"), QString("Avg:15.00"));
        for (const QString &title : {histogram()->yAxisTitle(), chart()->yAxisTitle()})
            QCOMPARE(title, QString("Thickness(mil)"));
        QCOMPARE(histogram()->valueDecimals(), 2);
        QCOMPARE(chart()->valueDecimals(), 2);
        // The earlier reading was reloaded in mils, without a label; the new
        // one was appended after the reload.
        QCOMPARE(chartValues(), QStringList({"10.00", "20.00"}));
        QCOMPARE(chartLabels(), QStringList({"", "20.00mil Fe"}));
        QCOMPARE(histogram()->valueCount(), 2);

        // An empty unit is not "um": mils, and the item takes the empty unit.
        send(makeReading(762, ""));
        QCOMPARE(measure1()->unit(), QString());
        QCOMPARE(w.column(2).last(), QString("30.00"));
    }

    void onlyMeasurementItemsRecord()
    {
        w.trigger("actionStart");
        // Activating the first top-level item ends the recording; the direct Start is then
        // refused, so the next reading is deleted.
        w.activate(w.node(0));
        QMetaObject::invokeMethod(w.window, "on_actionStart_triggered"); // refused for "Store Data"
        QPointer<DmmData> reading = makeReading(50);
        send(reading);
        QVERIFY(reading.isNull());
        QCOMPARE(w.table()->rowCount(), 0);
    }

    // "UM" counts as micrometres for the titles, but only "um" selects the
    // micrometre values, which the reload then shows with mil decimals.
    void unitInCapitals()
    {
        w.trigger("actionStart");
        send(makeReading(254, "UM"));
        QCOMPARE(chart()->yAxisTitle(), QString("Thickness(um)"));
        QCOMPARE(chart()->valueDecimals(), 2);
        // 254 / 25.4 = 10.00, shown in the table and the readout alike.
        QCOMPARE(w.column(2), QStringList({"10.00"}));
        QCOMPARE(w.label("lcdValue"), QString("10.00"));
    }

    void testActionFeedsOnlyTheHistogram()
    {
        // QTRY polls for up to 2 s until at least two values have reached the histogram.
        w.trigger("actionTest");
        w.trigger("actionTest");
        QTRY_VERIFY_WITH_TIMEOUT(histogram()->valueCount() >= 2, 2000);
        QCOMPARE(histogram()->valueCount() % 2, 0); // two timers, one value each
        for (int row = 0; row < 8; ++row)
            for (double value : histogram()->bin(row)->members)
                QVERIFY(value >= 0 && value < 2000 && value == int(value));
        QCOMPARE(w.table()->rowCount(), 0);
        QVERIFY(measure1()->dataList().isEmpty());
        QCOMPARE(w.label("lcdNum"), QString("Num:0"));
    }

    // Deleting an item while recording ends the recording as Stop does and
    // says so; no later reading is dropped unseen into no item.
    void deletingWhileRecordingStops_data()
    {
        QTest::addColumn<bool>("deleteRecorded");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<bool>("startOffered"); // an item is active afterwards

        QTest::newRow("the inactive Measure1") << false << "Measure1" << false;
        QTest::newRow("the recorded item") << true << "Second" << true;
    }

    void deletingWhileRecordingStops()
    {
        QFETCH(bool, deleteRecorded);
        QFETCH(QString, deleted);
        QFETCH(bool, startOffered);

        // Second becomes node(1, 1), the item the recording goes into, as the "recorded item" row
        // shows.
        newItem("Second");
        w.trigger("actionStart");
        send(makeReading(120, "um", "NFe"));
        QCOMPARE(w.label("lcdNum"), QString("Num:1"));

        // Deleting either child ends the recording. Start is offered afterwards only when the
        // recorded item itself was deleted.
        deleteItem(w.node(1, deleteRecorded ? 1 : 0));
        QVERIFY(!w.action("actionStop")->isEnabled());
        QCOMPARE(w.action("actionStart")->isEnabled(), startOffered);
        QCOMPARE(w.lastMessage(), QString("Recording stopped: item \"%1\" was deleted.").arg(deleted));
        // The readouts return to their idle texts whichever item was deleted.
        QCOMPARE(w.label("lcdValue"), QString("00000"));
        QCOMPARE(w.label("lcdNum"), QString("Num:0"));
        QCOMPARE(w.label("lcdAvg"), QString("Avg:0"));

        // With no item to record into, Start is refused; a reading is not recorded.
        if (!startOffered)
            QMetaObject::invokeMethod(w.window, "on_actionStart_triggered");
        QPointer<DmmData> late = makeReading(99);
        send(late);
        QVERIFY(late.isNull());
        QVERIFY(!w.action("actionStop")->isEnabled());
        QCOMPARE(w.table()->rowCount(), 0);
    }

    // New, Rename and making another item active end a recording too, and
    // say why in the log and the status bar; with no recording, nothing is said.
    void otherCommandsStopRecordingAndSaySo_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("message");

        QTest::newRow("new item") << "new" << true << "Recording stopped: new item \"Third\" was created.";
        QTest::newRow("rename") << "rename" << true
                                << "Recording stopped: item \"Second\" was renamed to \"Third\".";
        QTest::newRow("another item made active") << "activate" << true
                                                  << "Recording stopped: item \"Measure1\" was made active.";
        QTest::newRow("not recording") << "activate" << false << QString();
    }

    void otherCommandsStopRecordingAndSaySo()
    {
        QFETCH(QString, command);
        QFETCH(bool, recording);
        QFETCH(QString, message);

        newItem("Second");
        if (recording)
            w.trigger("actionStart");
        // The last message before the command, so that without a recording the log can be shown
        // unchanged.
        const QString before = w.lastMessage();
        if (command == "new") {
            newItem("Third");
        } else if (command == "rename") {
            // Selects Second, the item being recorded into, for the rename.
            w.tree()->setCurrentIndex(w.node(1, 1));
            answerNextModal([](QWidget *dialog) { typeIntoInputDialog(dialog, "Third"); });
            w.trigger("actionItemRename");
        } else {
            w.activate(w.node(1, 0));
        }
        QVERIFY(!w.action("actionStop")->isEnabled());
        // Stop is off in every row; a message is added only when a recording was running.
        QCOMPARE(w.lastMessage(), recording ? message : before);
        if (recording)
            QCOMPARE(w.window->findChild<QStatusBar *>("statusBar")->currentMessage(), message);
    }

    // After an activation the readouts and statistics show the item's unit,
    // as its table does.
    void activationShowsTheItemsUnit()
    {
        w.trigger("actionStart");
        // 254, 508 and 762 um are 10, 20 and 30 mils, averaging 20.00.
        for (double um : {254.0, 508.0, 762.0})
            send(makeReading(um, "mil"));
        QCOMPARE(w.label("lcdAvg"), QString("Avg:20.00"));

        // Switching away and back reloads the item, which then shows micrometres with one decimal:
        // average 508.0, minimum 254.0, maximum 762.0.
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        QCOMPARE(w.column(2), QStringList({"254", "508", "762"}));
        QCOMPARE(w.label("lcdUnit"), QString("um"));
        QCOMPARE(w.label("lcdValue"), QString("762"));
        QCOMPARE(w.label("lcdAvg"), QString("Avg:508.0"));
        QCOMPARE(w.label("lcdMin"), QString("Min:254.0"));
        QCOMPARE(w.label("lcdMax"), QString("Max:762.0"));
    }

    // A reload titles both value axes by the item's unit, as live readings do.
    void reloadSetsTheAxisTitles()
    {
        w.trigger("actionStart");
        send(makeReading(254, "mil"));
        // Creating the new item reloads the views and titles both axes in um again, despite the
        // earlier mil reading; activating the first top-level item does the same for the chart.
        newItem("Second");
        for (const QString &title : {histogram()->yAxisTitle(), chart()->yAxisTitle()})
            QCOMPARE(title, QString("Thickness(um)"));
        w.activate(w.node(0));
        QCOMPARE(chart()->yAxisTitle(), QString("Thickness(um)"));
    }

    // The first reading of an item is a visible dot, and hovering over it
    // shows its label, again after the indicator's time is up.
    void oneReadingIsADot()
    {
        w.trigger("actionStart");
        send(makeReading(120, "um", "Fe"));
        const QColor curveColor = QColor::fromRgba(0xfffa9600);
        const QColor indicatorColor(0, 100, 250);
        const QImage image = chartImage();
        const QRect plot = chart()->plotArea();
        const ChartScale &scale = chart()->currentScale();
        // rowOf maps the value 120 to a pixel row, measured from the zero row of the current
        // scale.
        const int row = scale.rowOf(scale.zeroRow(plot), 120);
        // Pixels two to the right, above and below the point at the plot's left edge all carry the
        // curve colour, so one reading covers more than a single pixel.
        for (const QPoint &offset : {QPoint(2, 0), QPoint(0, 2), QPoint(0, -2)})
            QCOMPARE(image.pixelColor(QPoint(plot.left(), row) + offset), curveColor);

        const QPoint indicatorPixel(plot.left(), plot.top() + 5);
        // Two rounds: the indicator shows on hover, disappears when its timeout slot is called
        // directly, and shows again on the next hover.
        for (int round = 0; round < 2; ++round) {
            hoverChart(QPoint(plot.width() / 2, 20));
            QCOMPARE(chartImage().pixelColor(indicatorPixel), indicatorColor);
            chart()->slotTmrIndicatorTimeout();
            QVERIFY(chartImage().pixelColor(indicatorPixel) != indicatorColor);
        }
    }

    // "OL" and "-OL" readings are counted, but their stored 0 goes nowhere:
    // not into the statistics, not into the bottom class, not onto the curve.
    void overRangeReadingsCarryNoValue()
    {
        w.trigger("actionStart");
        send(makeReading(100));
        send(makeOverRangeReading(1));
        send(makeReading(300));
        send(makeOverRangeReading(-1));
        // The readout pads over-range texts to six characters, as the table cells below do.
        QCOMPARE(w.label("lcdValue"), QString("   -OL"));
        QCOMPARE(w.label("lcdNum"), QString("Num:4"));
        // Four readings are counted, but the average, minimum and maximum use only 100 and 300:
        // (100 + 300) / 2 = 200.0.
        QCOMPARE(w.label("lcdAvg"), QString("Avg:200.0"));
        QCOMPARE(w.label("lcdMin"), QString("Min:100.0"));
        QCOMPARE(w.label("lcdMax"), QString("Max:300.0"));
        QCOMPARE(w.column(2), QStringList({"100", "    OL", "300", "   -OL"}));
        // OL is counted in the top class, -OL in the bottom class, and 100 in class 1.
        QCOMPARE(histogram()->bin(7)->members.size(), 1); // "OL"
        QCOMPARE(histogram()->bin(0)->members.size(), 1); // "-OL"
        QCOMPARE(histogram()->bin(1)->members.size(), 1);

        // The same after a reload, and the curve breaks at both.
        w.activate(w.node(0));
        w.activate(w.node(1, 0));
        QCOMPARE(w.label("lcdAvg"), QString("Avg:200.0"));
        QCOMPARE(histogram()->bin(7)->members.size(), 1);
        QCOMPARE(histogram()->bin(0)->members.size(), 1);
        const QVector<double> values = chart()->line(0)->values;
        QCOMPARE(values.size(), 4);
        // On the reloaded curve OL becomes positive infinity and -OL negative infinity, so neither
        // carries the stored 0.
        QVERIFY(std::isinf(values.at(1)) && values.at(1) > 0);
        QVERIFY(std::isinf(values.at(3)) && values.at(3) < 0);
        const QImage image = chartImage();
        const QRect plot = chart()->plotArea();
        const ChartScale &scale = chart()->currentScale();
        // The scale reaches no lower than -2, so a curve through 0 would show in the row just
        // above the zero row.
        QVERIFY(scale.yMin > -2); // nothing below 0 on view
        const int zeroRow = scale.zeroRow(plot);
        // No pixel of that row across the plot has the curve colour, so the curve does not pass
        // through 0 at either over-range reading.
        for (int x = plot.left(); x < plot.right(); ++x)
            QVERIFY2(image.pixelColor(x, zeroRow - 1) != QColor::fromRgba(0xfffa9600), qPrintable(QString::number(x)));
    }

    void nullRecordIgnored()
    {
        w.trigger("actionStart");
        // A null reading while recording adds no row and leaves the count at 0.
        send(nullptr);
        QCOMPARE(w.table()->rowCount(), 0);
        QCOMPARE(w.label("lcdNum"), QString("Num:0"));
    }
};

MERIDO_TEST_MAIN(TestLiveReadings)
#include "tst_livereadings.moc"
