/*
 * Tests the download command. Triggering actionItemDownload opens a modal dialog, and the fake
 * gauge's storeNum and displayStore slots, invoked by name, send the progress counts and stored
 * readings. Because the dialog runs its own event loop, the download helper polls for the modal
 * widget and runs each test's plug-in part from inside it. It then reports whether the dialog
 * closed by itself. The checks cover where readings land and in which unit, when the dialog
 * closes, and which message reports a short or empty download.
 */
#include "app/widget.h"
#include "charts/chartline.h"
#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "device/dlgdownload.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QAction>
#include <QMessageBox>
#include <QStatusBar>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

// The download command and its dialog, with the fake gauge playing the
// plug-in's side from inside the dialog's event loop.
class TestDownload : public QObject
{
    Q_OBJECT

    QObject *gauge = nullptr;
    WindowDriver w;

    // Downloads fill the first top-level node's item.
    ItemData *storeItem() { return w.item(w.node(0)); }
    void progress(int total, int pos) { QMetaObject::invokeMethod(gauge, "storeNum", Q_ARG(int, total), Q_ARG(int, pos)); }
    void store(DmmData *reading) { QMetaObject::invokeMethod(gauge, "displayStore", Q_ARG(const DmmData *, reading)); }

    // Runs Download; the plug-in's part runs once the dialog is up. Returns
    // whether the dialog closed by itself within the time given. A message
    // box after the dialog is answered, and its text kept in boxText.
    QString boxText;
    bool download(const std::function<void(QDialog *)> &plugin, int closeWithinMs = 2000)
    {
        // Cleared first, so a test that expects no message box sees an empty string.
        boxText.clear();
        bool closedByItself = true;
        QPointer<QWidget> seen;
        QTimer poll;
        // The timer fires inside the dialog's exec, so this lambda runs while the trigger below is
        // still blocked.
        connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // seen makes sure each modal widget is handled once, although the timer keeps firing
            // every 10 ms while it is up.
            if (!modal || modal == seen)
                return;
            seen = modal;
            // A message box is taken as the download's result: its text is kept, and it is
            // accepted so the trigger can return.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxText = box->text();
                box->accept();
                return;
            }
            auto *dialog = qobject_cast<QDialog *>(modal);
            plugin(dialog);
            // The QPointer becomes null once the dialog is deleted, so the late reject only
            // reaches a dialog still open, and marks it as not closed by itself.
            QPointer<QDialog> guard(dialog);
            QTimer::singleShot(closeWithinMs, [&closedByItself, guard] {
                if (guard) {
                    closedByItself = false;
                    guard->reject();
                }
            });
        });
        poll.start(10);
        // Returns only after the dialog and any following message box have closed.
        w.trigger("actionItemDownload");
        return closedByItself;
    }

    // The 5 s inactivity timer runs out: deliver its event rather than wait.
    static void runOutOfTime(QDialog *dialog)
    {
        // sendEvent delivers the event at once, so the dialog reacts before the caller's next
        // step.
        QTimerEvent timeout(0);
        QCoreApplication::sendEvent(dialog, &timeout);
    }

private slots:
    void initTestCase()
    {
        gauge = fakeGauge();
        QVERIFY(gauge);
    }

    void init()
    {
        // Reset so each test counts only its own read-store requests.
        gauge->setProperty("readStoreCalls", 0);
        w.openConnected();
    }

    void cleanup() { delete w.window; }

    void closedGaugeDoesNothing()
    {
        storeItem()->appendData(makeReading(10), true);
        w.trigger("actionDisconnect");
        // answerNextModal returns its polling timer, which is still alive here only if no modal
        // came to be answered.
        QPointer<QTimer> poll = answerNextModal(cancelDialog);
        w.trigger("actionItemDownload");
        QVERIFY(poll); // no dialog came
        // Deleted so it cannot answer a modal from a later step.
        delete poll;
        QCOMPARE(storeItem()->dataList().size(), 1);
        QCOMPARE(gauge->property("readStoreCalls").toInt(), 0);
    }

    void readingsFillStoreDataInMicrometres()
    {
        storeItem()->appendData(makeReading(10), true); // replaced by the download
        QString dialogText;
        QPointer<QDialog> shown;
        QVERIFY(download([&](QDialog *dialog) {
            shown = dialog;
            QCOMPARE(dialog->windowFlags(), Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
            dialogText = dialog->findChild<QLabel *>("label")->text();
            progress(3, 0);
            // The first argument is taken as micrometres: the table below shows 254 with unit um,
            // while the chart label keeps the reading's own "mil".
            store(makeReading(254, "mil", "NFe"));
            store(makeReading(127, "mil", "NFe"));
            progress(3, 2);
            QCOMPARE(dialog->findChild<QProgressBar *>("progressBar")->maximum(), 3);
            QCOMPARE(dialog->findChild<QProgressBar *>("progressBar")->value(), 2);
            store(makeReading(381, "mil", "NFe"));
            // Reaching position 3 of 3 closes the dialog without the helper's reject.
            progress(3, 3);
        }));
        QCOMPARE(dialogText, QString(" Downloading data...   "));
        QVERIFY(shown.isNull()); // deleted on close
        QCOMPARE(gauge->property("readStoreCalls").toInt(), 1);
        QVERIFY(w.node(0).data(TvItemModel::ActiveRole).toBool());
        QCOMPARE(storeItem()->dataList().size(), 3);
        QCOMPARE(storeItem()->unit(), QString("um"));
        QCOMPARE(w.table()->rowCount(), 3);
        QCOMPARE(w.table()->index(0, 2).data().toString(), QString("254"));
        QCOMPARE(w.table()->index(0, 3).data().toString(), QString("um"));
        QCOMPARE(w.label("lcdNum"), QString("Num:3"));
        // The average of 254, 127 and 381 is 762 / 3 = 254.0.
        QCOMPARE(w.label("lcdAvg"), QString("Avg:254.0"));
        auto *chart = w.window->findChild<DMMChart *>("chart");
        auto *histogram = w.window->findChild<Histogram *>("Histogram1");
        QCOMPARE(chart->line(0)->values, QVector<double>({254, 127, 381}));
        // The label keeps the reading's own unit text.
        QCOMPARE(chart->line(0)->points.first()->label.toString(), QString("254mil NFe"));
        QCOMPARE(chart->yAxisTitle(), QString("Thickness(um)"));
        QCOMPARE(histogram->yAxisTitle(), QString("Thickness(um)"));
        QCOMPARE(histogram->valueDecimals(), 1);
        QCOMPARE(histogram->valueCount(), 3);
        // With the downloaded item active, Start stays off.
        QVERIFY(!w.action("actionStart")->isEnabled());

        // A second download replaces the first.
        QVERIFY(download([&](QDialog *) {
            progress(1, 0);
            store(makeReading(100));
            progress(1, 1);
        }));
        // The single new reading replaces all three earlier ones instead of joining them.
        QCOMPARE(storeItem()->dataList().size(), 1);
        QCOMPARE(w.table()->rowCount(), 1);
        QCOMPARE(w.label("lcdNum"), QString("Num:1"));
    }

    void closingRules_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("pos");
        QTest::addColumn<bool>("closes");

        // A total of 0, or a position past the total, closes the dialog. Midway it stays open
        // until the helper rejects it after 500 ms.
        QTest::newRow("empty memory") << 0 << 0 << true;
        QTest::newRow("past the end") << 5 << 7 << true;
        QTest::newRow("midway") << 5 << 2 << false;
    }

    void closingRules()
    {
        QFETCH(int, total);
        QFETCH(int, pos);
        QFETCH(bool, closes);
        QCOMPARE(download([&](QDialog *) { progress(total, pos); }, 500), closes);
    }

    void inactivityCloses()
    {
        // The dialog is built directly, without the window's command, to test its own timeout.
        DlgDownload dialog(w.window);
        QTimer::singleShot(0, &dialog, [&] {
            dialog.updatePos(10, 3);
            runOutOfTime(&dialog);
        });
        // Fallback: if the timeout does not accept the dialog, this rejects it and the comparison
        // fails instead of hanging.
        QTimer::singleShot(2000, &dialog, &QDialog::reject);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    void previousReadingsStayUntilTheFirstNewOne()
    {
        storeItem()->appendData(makeReading(10), true);
        w.activate(w.node(0));
        QVERIFY(download([&](QDialog *dialog) {
            progress(2, 0);
            runOutOfTime(dialog);
        }));
        // The timeout came before any reading arrived, so the old reading and its readouts are
        // kept.
        QCOMPARE(storeItem()->dataList().size(), 1);
        QCOMPARE(w.table()->rowCount(), 1);
        QCOMPARE(w.label("lcdNum"), QString("Num:1"));
        // The same text goes to the message box, the log and the status bar.
        const QString text("Download incomplete: 0 of 2 readings received");
        QCOMPARE(boxText, text);
        QCOMPARE(w.lastMessage(), text);
        QCOMPARE(w.window->findChild<QStatusBar *>("statusBar")->currentMessage(), text);
    }

    void shortDownloadsSaySo_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("readings");
        QTest::addColumn<int>("lastPos");
        QTest::addColumn<QString>("box");

        QTest::newRow("complete") << 3 << 3 << 3 << QString();
        // Position 3 of 3 closes the dialog, but only 2 readings came, so the message still
        // reports the shortfall.
        QTest::newRow("readings lost, progress complete") << 3 << 2 << 3
                                                          << "Download incomplete: 2 of 3 readings received";
        QTest::newRow("progress stalled") << 3 << 2 << 2 << "Download incomplete: 2 of 3 readings received";
        QTest::newRow("empty memory") << 0 << 0 << 0 << "The gauge sent no readings.";
    }

    void shortDownloadsSaySo()
    {
        QFETCH(int, total);
        QFETCH(int, readings);
        QFETCH(int, lastPos);
        QFETCH(QString, box);

        QVERIFY(download([&](QDialog *dialog) {
            progress(total, 0);
            for (int i = 0; i < readings; ++i)
                store(makeReading(100 + i));
            progress(total, lastPos);
            // Only a stalled download needs the timeout; a complete one has already closed the
            // dialog.
            if (lastPos < total)
                runOutOfTime(dialog);
        }));
        QCOMPARE(storeItem()->dataList().size(), readings);
        QCOMPARE(boxText, box);
    }

    void silentGaugeClosesTheDialog()
    {
        storeItem()->appendData(makeReading(10), true);
        // The 8 s limit lies beyond the dialog's own timeout, so the dialog must close by itself
        // and report that the gauge never answered; the old reading stays.
        QVERIFY(download([](QDialog *) {}, 8000));
        QCOMPARE(boxText, QString("The gauge did not answer the download request."));
        QCOMPARE(storeItem()->dataList().size(), 1);
    }

    void readingsOnlyWhileStoreDataIsActive()
    {
        QVERIFY(download([&](QDialog *) {
            progress(4, 0);
            store(makeReading(100));
            progress(4, 4);
        }));
        // After the dialog closed, readings still land in "Store Data"...
        store(makeReading(200));
        QCOMPARE(storeItem()->dataList().size(), 2);
        // ...but not once another item is active.
        w.activate(w.node(1, 0));
        // Held by a QPointer to see whether the window deleted it.
        QPointer<DmmData> late = makeReading(300);
        store(late);
        QVERIFY(late.isNull());
        QCOMPARE(storeItem()->dataList().size(), 2);
        store(nullptr);
    }
};

MERIDO_TEST_MAIN(TestDownload)
#include "tst_download.moc"
