// The application with the serial gauge plug-in in its Lib, found by its own
// scan, against the gauge emulator over a pseudo-terminal.
#include "app/widget.h"
#include "device/dmmdata.h"
#include "inspection/gaugeregisterdialog.h"
#include "items/itemdata.h"
#include "session/sessiongauges.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include "emulator.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

#include <memory>

class TestSerialWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<Emulator> emulator;
    WindowDriver w;

    ItemData *measure1() { return w.item(w.node(1, 0)); }
    ItemData *storeData() { return w.item(w.node(0)); }

    // port: the path the application opens; the emulator's own when empty.
    void start(const QStringList &arguments, const QString &port = QString())
    {
        emulator = std::make_unique<Emulator>(arguments);
        QVERIFY2(!emulator->path.isEmpty(), "the emulator gave no port");
        qputenv("MERIDO_SERIAL_PORT", (port.isEmpty() ? emulator->path : port).toLocal8Bit());
        w.window = new Widget;
        w.window->show();
        QVERIFY(w.action("actionConnect")->isEnabled());
        w.trigger("actionConnect");
        QVERIFY(w.action("actionDisconnect")->isEnabled());
    }

    // The value text (or over-range mark) and unit of each reading line of
    // the transcript: ...,value,unit,basis,range*CRC.
    static QStringList sentReadings(const QStringList &lines)
    {
        QStringList readings;
        for (const QString &line : lines) {
            const QStringList fields = line.section('*', 0, 0).split(',');
            const QString range = fields.last();
            const QString value = range == "OK" ? fields.at(fields.size() - 4) : range;
            readings << value + ' ' + fields.at(fields.size() - 3);
        }
        return readings;
    }

    static QStringList receivedReadings(const ItemData *item)
    {
        QStringList readings;
        for (const DmmData *data : item->dataList()) {
            const QString text = data->unit() == "um" ? data->textUm() : data->textMil();
            readings << text.trimmed() + ' ' + data->unit();
        }
        return readings;
    }

    // Ends the emulator as a pulled cable would (its port goes away) and
    // returns the reading lines it sent.
    QStringList pullCable()
    {
        emulator->process.terminate();
        emulator->process.waitForFinished(5000);
        const QStringList sent = sentReadings(emulator->intactLines());
        emulator.reset();
        return sent;
    }

    QString states()
    {
        QString s;
        for (const char *name : {"actionConnect", "actionDisconnect", "actionStart", "actionStop"})
            s += w.action(name)->isEnabled() ? '1' : '0';
        return s;
    }

private slots:
    void cleanup()
    {
        delete w.window;
        emulator.reset();
        qunsetenv("MERIDO_SERIAL_PORT");
    }

    void recordsLiveReadingsInBothUnits()
    {
        start({"--rate", "200", "--unit", "switch"});
        w.trigger("actionStart");
        QTRY_VERIFY_WITH_TIMEOUT(measure1()->dataList().size() >= 25, 10000);
        w.trigger("actionStop");
        const QStringList received = receivedReadings(measure1());
        QCOMPARE(w.table()->rowCount(), received.size());
        QCOMPARE(w.label("lcdNum"), QString("Num:%1").arg(received.size()));
        QVERIFY(!received.filter(" um").isEmpty());
        QVERIFY(!received.filter(" mil").isEmpty());
        // What was recorded is an unbroken run of what the gauge sent.
        const QStringList sent = sentReadings(emulator->intactLines());
        const int first = sent.indexOf(received.first());
        QVERIFY(first >= 0);
        QCOMPARE(sent.mid(first, received.size()), received);
    }

    // A check on the gauge's standard: stated 250 µm ± 2 %, read as given,
    // taken `secondsAgo` before now.
    void verifyGauge(double read, int secondsAgo)
    {
        answerNextModal([read, secondsAgo](QWidget *dialog) {
            dialog->findChild<QLineEdit *>("checkStandard")->setText("F-250");
            dialog->findChild<QDoubleSpinBox *>("checkStated")->setValue(250);
            dialog->findChild<QDoubleSpinBox *>("checkTolerance")->setValue(2);
            dialog->findChild<QDoubleSpinBox *>("checkRead")->setValue(read);
            dialog->findChild<QDateTimeEdit *>("checkTime")->setDateTime(QDateTime::currentDateTime().addSecs(-secondsAgo));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        w.window->findChild<QPushButton *>("btnVerifyGauge")->click();
    }

    // The gauge's identification reaches the register's offer in the status
    // bar; registered from it, the gauge is checked, records a series that
    // carries it, and a failed check after the series makes it NOT VALID.
    void identifiedGaugeIsRegisteredAndVerified()
    {
        start({"--rate", "100"});
        auto *offer = w.window->findChild<QPushButton *>("registerOffer");
        QTRY_VERIFY_WITH_TIMEOUT(offer->isVisible(), 10000);
        QVERIFY(offer->text().contains("MG-004711"));
        answerNextModal([](QWidget *widget) {
            auto *dialog = qobject_cast<GaugeRegisterDialog *>(widget);
            QVERIFY(dialog);
            const RegisteredGauge entry = dialog->entry();
            QCOMPARE(entry.model, QString("Merido"));
            QCOMPARE(entry.probe, QString("P-1187"));
            RegisteredGauge completed = entry;
            completed.certificate = "CAL-1";
            completed.accuracy = {1, 2, "um"};
            dialog->edit(completed);
            dialog->findChild<QPushButton *>("saveEntry")->click();
            dialog->reject();
        });
        offer->click();
        QVERIFY(!offer->isVisible());

        verifyGauge(251, 5);
        w.trigger("actionStart");
        QTRY_VERIFY_WITH_TIMEOUT(measure1()->dataList().size() >= 5, 10000);
        w.trigger("actionStop");
        const GaugeKey taken{"MG-004711", "P-1187"};
        QCOMPARE(measure1()->gauges().at(0), taken);
        QCOMPARE(measure1()->gauges().text(), taken.text());
        // The Inspection tab counts the figures while it shows.
        w.window->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(3);
        auto *verdict = w.window->findChild<QLabel *>("lblVerdict");
        QVERIFY(verdict->text() != "NOT VALID");
        QTRY_VERIFY_WITH_TIMEOUT(w.window->findChild<QLabel *>("lblVerdictNote")->text().contains("Taken with MG-004711 / P-1187"), 2000);

        verifyGauge(280, 0);
        QCOMPARE(verdict->text(), QString("NOT VALID"));
        QVERIFY(w.window->findChild<QLabel *>("lblVerdictNote")->text().contains("250 µm foil read 280 µm"));
    }

    void downloadsTheMemory()
    {
        start({"--rate", "0", "--memory", "10000"});
        w.tree()->setCurrentIndex(w.node(0));
        w.trigger("actionItemDownload");
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(storeData()->dataList().size(), 10000);
        QCOMPARE(w.table()->rowCount(), 10000);
        QCOMPARE(w.label("lcdNum"), QString("Num:10000"));
        QCOMPARE(receivedReadings(storeData()), sentReadings(emulator->intactLines()));
    }

    void damagedLinesAreSkippedWithAMessage()
    {
        start({"--rate", "200", "--live-count", "60", "--fault", "garbage", "--fault", "corrupt",
               "--fault-every", "5"});
        w.trigger("actionStart");
        QTRY_COMPARE_WITH_TIMEOUT(emulator->transcript().size(), 60, 10000);
        const QStringList intact = sentReadings(emulator->intactLines());
        QVERIFY(intact.size() < 60);
        QTRY_COMPARE_WITH_TIMEOUT(receivedReadings(measure1()), intact, 5000);
        auto *log = w.window->findChild<QListWidget *>("listWidget");
        QVERIFY(!log->findItems("Skipped", Qt::MatchContains).isEmpty());
    }

    void reconnectsAndResumesRecordingAfterAHangUp()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("gauge");
        start({"--rate", "50", "--link", link}, link);
        w.trigger("actionStart");
        QTRY_VERIFY_WITH_TIMEOUT(measure1()->dataList().size() >= 10, 10000);
        const QStringList before = pullCable();
        QTRY_COMPARE_WITH_TIMEOUT(states(), QString("0000"), 5000); // closed, port gone
        // Lines still on their way when the cable went are lost, as with a real one.
        const int recordedBefore = measure1()->dataList().size();

        // Other values from the second run, so a reading counted twice shows.
        emulator = std::make_unique<Emulator>(QStringList{"--rate", "50", "--seed", "7", "--link", link});
        QTRY_COMPARE_WITH_TIMEOUT(states(), QString("0101"), 5000); // open and recording
        auto *log = w.window->findChild<QListWidget *>("listWidget");
        QCOMPARE(log->findItems("Gauge reconnected", Qt::MatchExactly).size(), 1);
        QCOMPARE(w.window->statusBar()->currentMessage(), QString("Gauge reconnected"));
        QTRY_VERIFY_WITH_TIMEOUT(measure1()->dataList().size() >= recordedBefore + 10, 10000);
        w.trigger("actionStop");
        const QStringList after = sentReadings(emulator->intactLines());

        // The readings of both runs went into the same item, each once.
        const QStringList received = receivedReadings(measure1());
        QCOMPARE(w.table()->rowCount(), received.size());
        const int first = before.indexOf(received.first());
        QVERIFY(first >= 0);
        QCOMPARE(received.mid(0, recordedBefore), before.mid(first, recordedBefore));
        QCOMPARE(received.mid(recordedBefore), after.mid(0, received.size() - recordedBefore));

        // The user's own Disconnect stays: the returning port is not opened.
        w.trigger("actionDisconnect");
        pullCable();
        QTRY_COMPARE_WITH_TIMEOUT(states(), QString("0000"), 5000);
        emulator = std::make_unique<Emulator>(QStringList{"--rate", "50", "--link", link});
        QTRY_COMPARE_WITH_TIMEOUT(states(), QString("1000"), 5000);
        QTest::qWait(1500);
        QCOMPARE(states(), QString("1000"));
    }

    void hangUpClosesTheGauge()
    {
        start({"--rate", "0", "--memory", "5000", "--hangup-after", "1000"});
        w.tree()->setCurrentIndex(w.node(0));
        // The dialog closes itself 5 s after the last progress report, and
        // a warning says how much arrived.
        QString warning;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&warning] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                warning = box->text();
                box->accept();
            }
        });
        poll.start(10);
        w.trigger("actionItemDownload");
        // Closed: Connect follows the port, which went with the hang-up.
        QCOMPARE(states().mid(1), QString("000"));
        QVERIFY(storeData()->dataList().size() <= 1000);
        QCOMPARE(warning, QString("Download incomplete: %1 of 5000 readings received")
                              .arg(storeData()->dataList().size()));
        QCOMPARE(receivedReadings(storeData()),
                 sentReadings(emulator->intactLines()).mid(0, storeData()->dataList().size()));
    }
};

MERIDO_TEST_MAIN(TestSerialWindow)
#include "tst_serialwindow.moc"
