// The serial gauge plug-in against the gauge emulator over a real
// pseudo-terminal: the same road a USB gauge takes, minus the USB.
#include "support/testsupport.h"

#include "emulator.h"

#include "device/dmmdata.h"
#include "device/gaugeidentity.h"
#include "device/interfaces.h"
#include "plugins/common/gaugetext.h"
#include "portwatcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <unistd.h>
#include <vector>

// Registers GaugeIdentity with Qt's metatype system so that asksWhoTheGaugeIs_data can use it as a
// QTest column type.
Q_DECLARE_METATYPE(GaugeIdentity)

namespace {
// These USB identifiers are passed to findPort. A port found through MERIDO_SERIAL_PORT must
// report these same two values back, as findsThePortItIsPointedAt checks.
const quint16 vendorId = 1155;
const quint16 productId = 22336;
// This is the upper bound for each QTRY wait on the emulator process. It is a limit, not a delay,
// so passing tests finish as soon as their condition holds.
const int waitMs = 15000;

// Takes every signal of the plug-in, connected by signature text as the
// application connects them.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // The connections use SIGNAL/SLOT text, so a signature the plug-in lacks fails only at run
    // time, with a Qt warning. The matching counter or list then stays empty, and that is where a
    // test notices.
    explicit Receiver(QObject *gauge)
    {
        connect(gauge, SIGNAL(opened()), this, SLOT(onOpened()));
        connect(gauge, SIGNAL(closed()), this, SLOT(onClosed()));
        connect(gauge, SIGNAL(message(QString)), this, SLOT(onMessage(QString)));
        connect(gauge, SIGNAL(display(const DmmData *)), this, SLOT(onDisplay(const DmmData *)));
        connect(gauge, SIGNAL(displayStore(const DmmData *)), this, SLOT(onDisplayStore(const DmmData *)));
        connect(gauge, SIGNAL(storeNum(int, int)), this, SLOT(onStoreNum(int, int)));
        connect(gauge, SIGNAL(usbRefreshed()), this, SLOT(onUsbRefreshed()));
        connect(gauge, SIGNAL(identified()), this, SLOT(onIdentified()));
    }

    int opened = 0;
    int closed = 0;
    int refreshed = 0;
    int identified = 0;
    QStringList messages;
    // Each emitted pointer is wrapped in a unique_ptr here. The Receiver therefore deletes every
    // record it received when it goes out of scope at the end of a test.
    std::vector<std::unique_ptr<const DmmData>> live;
    std::vector<std::unique_ptr<const DmmData>> stored;
    // Holds one (total, pos) pair per storeNum emission, in arrival order.
    QList<QPair<int, int>> progress;

    // A download counts as done only when the last report is (total, total). With total 10000 the
    // last pair must be (10000, 10000). For an empty memory it must be (0, 0).
    bool finished(int total) const { return !progress.isEmpty() && progress.last() == qMakePair(total, total); }
    // Counts messages that contain "Skipped", matched case-sensitively (QStringList::filter's
    // default).
    int skipped() const { return messages.filter("Skipped").size(); }

public slots:
    void onOpened() { ++opened; }
    void onClosed() { ++closed; }
    void onMessage(const QString &text) { messages << text; }
    void onDisplay(const DmmData *data) { live.emplace_back(data); }
    void onDisplayStore(const DmmData *data) { stored.emplace_back(data); }
    void onStoreNum(int total, int pos) { progress << qMakePair(total, pos); }
    void onUsbRefreshed() { ++refreshed; }
    void onIdentified() { ++identified; }
};

// The record says what the transcript line says: the value text in the
// gauge's unit as sent, the other unit formatted as the display would.
void checkReading(const DmmData *data, const QString &line)
{
    // Drops everything from the first '*' and splits the rest on commas. A line ending
    // "12.5,um,X,OK*.." gives the fields 12.5, um, X and OK.
    const QStringList fields = line.section('*', 0, 0).split(',');
    // Only the last four fields are used, because lines differ in how many fields come first. $REC
    // lines carry a time in field 2.
    const QStringList reading = fields.mid(fields.size() - 4);
    const QString value = reading[0];
    const QString unit = reading[1];
    QCOMPARE(data->unit(), unit);
    QCOMPARE(data->basis(), GaugeText::basis(reading[2]));
    // Maps the range field to the record's value: OK is 0, OL is 1, and any other text is -1.
    const int overRange = reading[3] == QLatin1String("OK") ? 0 : reading[3] == QLatin1String("OL") ? 1 : -1;
    QCOMPARE(data->overRange(), overRange);
    // An over-range record must show the same mark in both units and carry a micrometre value of
    // 0.
    if (overRange != 0) {
        const QString text = GaugeText::overRange(overRange);
        QCOMPARE(data->textUm(), text);
        QCOMPARE(data->textMil(), text);
        QCOMPARE(data->valueUm(), 0.0);
    } else if (unit == QLatin1String("um")) {
        QCOMPARE(data->textUm(), value);
        QCOMPARE(data->valueUm(), value.toDouble());
        QCOMPARE(data->textMil(), GaugeText::mil(value.toDouble() / GaugeText::umPerMil));
    } else {
        QCOMPARE(data->textMil(), value);
        QCOMPARE(data->valueMil(), value.toDouble());
        QCOMPARE(data->textUm(), GaugeText::um(value.toDouble() * GaugeText::umPerMil));
    }
    // Only $REC lines carry their own ISO time to compare against. The times of live records are
    // checked in receivesLiveReadings.
    if (fields[0] == QLatin1String("$REC"))
        QCOMPARE(data->time(), QDateTime::fromString(fields[2], Qt::ISODate));
}

void checkReadings(const std::vector<std::unique_ptr<const DmmData>> &received, const QStringList &lines)
{
    // The counts are compared first so that the indexing below stays within both lists.
    QCOMPARE(int(received.size()), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        checkReading(received[size_t(i)].get(), lines[i]);
        // A failed QCOMPARE returns only from checkReading. This check stops the loop at the first
        // bad record and names its index and line.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("reading %1: %2").arg(i).arg(lines[i])));
    }
}
}

class TestSerialGauge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void findsThePortItIsPointedAt();
    void saysWhatToDoWithoutPermission();
    void receivesLiveReadings_data();
    void receivesLiveReadings();
    void downloadsTheMemory_data();
    void downloadsTheMemory();
    void skipsDamagedLines_data();
    void skipsDamagedLines();
    void hangUpClosesTheGauge();
    void seesTheGaugeComeAndGo();
    void asksWhoTheGaugeIs_data();
    void asksWhoTheGaugeIs();

private:
    // Returns false without touching the plug-in when the emulator gave no port path. Otherwise it
    // points the plug-in at the pseudo-terminal through MERIDO_SERIAL_PORT and opens it.
    bool connectTo(const Emulator &emulator);

    // All five pointers refer to the one plug-in instance. They are set once in initTestCase and
    // shared by every test.
    QObject *gauge = nullptr;
    SerialDeviceInf *serialDevice = nullptr;
    SerialRS232VirInf *virtualPort = nullptr;
    IDmm *dmm = nullptr;
    IMyDmm *myDmm = nullptr;
};

void TestSerialGauge::initTestCase()
{
    // SERIALGAUGE_PLUGIN is a macro that holds the plug-in's path.
    QPluginLoader loader(QStringLiteral(SERIALGAUGE_PLUGIN));
    gauge = loader.instance();
    QVERIFY2(gauge, qPrintable(loader.errorString()));
    // Each interface is reached by qobject_cast on the same instance. The QVERIFY below fails the
    // whole run if any cast returns null.
    serialDevice = qobject_cast<SerialDeviceInf *>(gauge);
    virtualPort = qobject_cast<SerialRS232VirInf *>(gauge);
    dmm = qobject_cast<IDmm *>(gauge);
    myDmm = qobject_cast<IMyDmm *>(gauge);
    QVERIFY(serialDevice && virtualPort && dmm && myDmm);
    // The object() of both interfaces must return the plug-in instance itself.
    QCOMPARE(dmm->object(), gauge);
    QCOMPARE(serialDevice->object(), gauge);
}

void TestSerialGauge::cleanup()
{
    // Closing after every test means the next one starts from a closed gauge. A second close does
    // not emit closed again, as receivesLiveReadings checks.
    dmm->close();
    // Removes the port path so that no test inherits the previous test's port.
    qunsetenv("MERIDO_SERIAL_PORT");
}

bool TestSerialGauge::connectTo(const Emulator &emulator)
{
    if (emulator.path.isEmpty())
        return false;
    qputenv("MERIDO_SERIAL_PORT", emulator.path.toLocal8Bit());
    return dmm->open(serialDevice);
}

void TestSerialGauge::findsThePortItIsPointedAt()
{
    Receiver receiver(gauge);
    // A path that does not exist yields a null port and a failed open: opened is never emitted,
    // and a message containing "No gauge" is posted.
    qputenv("MERIDO_SERIAL_PORT", "/nonexistent/gauge");
    QVERIFY(virtualPort->findPort(vendorId, productId).isNull());
    QVERIFY(!dmm->open(serialDevice));
    QVERIFY(!dmm->isOpen());
    QCOMPARE(receiver.opened, 0);
    QVERIFY(!receiver.messages.filter("No gauge").isEmpty());
    // Closing a gauge that never opened must not emit closed.
    dmm->close();
    QCOMPARE(receiver.closed, 0);

    Emulator emulator({"--rate", "0"});
    QVERIFY(!emulator.path.isEmpty());
    qputenv("MERIDO_SERIAL_PORT", emulator.path.toLocal8Bit());
    // Once the variable names a real pseudo-terminal, findPort returns that path along with the
    // requested vendor and product ids.
    const GaugePortInfo port = virtualPort->findPort(vendorId, productId);
    QCOMPARE(port.portName(), emulator.path);
    QCOMPARE(port.vendorId(), vendorId);
    QCOMPARE(port.productId(), productId);
}

// A port the user may not open is explained with what to do about it.
void TestSerialGauge::saysWhatToDoWithoutPermission()
{
    // Root bypasses file permissions, so the denial this test needs cannot happen when running as
    // root.
    if (geteuid() == 0)
        QSKIP("root opens any port");
    Emulator emulator({"--rate", "0"});
    QVERIFY(!emulator.path.isEmpty());
    // Clearing every permission bit on the pseudo-terminal makes the open fail with permission
    // denied. The last message must then be the exact advice text.
    QFile(emulator.path).setPermissions(QFileDevice::Permissions());
    Receiver receiver(gauge);
    QVERIFY(!connectTo(emulator));
    QCOMPARE(receiver.messages.last(),
             QString("The gauge's port cannot be opened: permission denied. Install the package's udev rule "
                     "or add the user to the dialout group (see the manual)"));
}

void TestSerialGauge::receivesLiveReadings_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("micrometres") << "um";
    QTest::newRow("mils") << "mil";
    QTest::newRow("switching") << "switch";
}

void TestSerialGauge::receivesLiveReadings()
{
    QFETCH(QString, unit);
    const int count = 40;
    Emulator emulator({"--rate", "200", "--live-count", QString::number(count), "--unit", unit});
    Receiver receiver(gauge);
    // Taken before connecting. Each live record's time must fall between one second before this
    // moment and the moment it is checked.
    const QDateTime start = QDateTime::currentDateTime();
    QVERIFY(connectTo(emulator));
    QVERIFY(dmm->isOpen());
    QCOMPARE(receiver.opened, 1);

    QTRY_COMPARE_WITH_TIMEOUT(int(receiver.live.size()), count, waitMs);
    // intactLines are the transcript lines the emulator sent undamaged, compared in order with
    // what arrived.
    checkReadings(receiver.live, emulator.intactLines());
    for (const auto &data : receiver.live)
        QVERIFY(data->time() >= start.addSecs(-1) && data->time() <= QDateTime::currentDateTime());
    QCOMPARE(receiver.skipped(), 0);

    dmm->close();
    QVERIFY(!dmm->isOpen());
    QCOMPARE(receiver.closed, 1);
    // The second close must not emit closed again.
    dmm->close();
    QCOMPARE(receiver.closed, 1);
}

void TestSerialGauge::downloadsTheMemory_data()
{
    QTest::addColumn<int>("total");
    QTest::newRow("10,000 readings") << 10000;
    // An empty memory must still produce a completed download, via a (0, 0) report.
    QTest::newRow("empty memory") << 0;
}

void TestSerialGauge::downloadsTheMemory()
{
    QFETCH(int, total);
    Emulator emulator({"--rate", "0", "--memory", QString::number(total), "--unit", "switch"});
    Receiver receiver(gauge);
    QVERIFY(connectTo(emulator));
    // readStore starts the download. Records arrive through displayStore and progress through
    // storeNum.
    myDmm->readStore();
    QTRY_VERIFY_WITH_TIMEOUT(receiver.finished(total), waitMs);

    checkReadings(receiver.stored, emulator.intactLines());
    // Limits storeNum to at most 102 reports whatever the total, so progress is not reported once
    // per reading.
    QVERIFY2(receiver.progress.size() <= 102, qPrintable(QString::number(receiver.progress.size())));
    // Progress starts at (total, 0). Each later report keeps the same total and has a strictly
    // higher position, so no report repeats.
    QCOMPARE(receiver.progress.first(), qMakePair(total, 0));
    for (int i = 1; i < receiver.progress.size(); ++i) {
        QCOMPARE(receiver.progress[i].first, total);
        QVERIFY(receiver.progress[i].second > receiver.progress[i - 1].second);
    }
    QCOMPARE(receiver.skipped(), 0);
    // A download must not produce any live records.
    QVERIFY(receiver.live.empty());
}

void TestSerialGauge::skipsDamagedLines_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("skips"); // the fault shows as a skipped stretch

    QTest::newRow("garbage bytes") << QStringList{"--fault", "garbage"} << false << true;
    QTest::newRow("corrupted lines") << QStringList{"--fault", "corrupt"} << false << true;
    QTest::newRow("lost bytes") << QStringList{"--fault", "drop"} << false << true;
    // A line that arrives in pieces is put back together, so it is not counted as skipped.
    QTest::newRow("split lines") << QStringList{"--fault", "split"} << false << false;
    QTest::newRow("every fault during a download")
        << QStringList{"--fault", "garbage", "--fault", "corrupt", "--fault", "drop", "--fault", "split"}
        << true << true;
}

// Damaged lines are skipped with a message; every intact line arrives, in
// order, and nothing else does.
void TestSerialGauge::skipsDamagedLines()
{
    QFETCH(QStringList, faults);
    QFETCH(bool, download);
    QFETCH(bool, skips);
    const int count = 150;
    // With --fault-every 6 and 150 lines, the emulator injects 150 / 6 = 25 faults, which the
    // check below confirms.
    QStringList arguments = faults + QStringList{"--fault-every", "6", "--unit", "switch"};
    if (download)
        arguments << "--rate" << "0" << "--memory" << QString::number(count);
    else
        arguments << "--rate" << "200" << "--live-count" << QString::number(count);
    Emulator emulator(arguments);
    Receiver receiver(gauge);
    QVERIFY(connectTo(emulator));

    if (download) {
        myDmm->readStore();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.finished(count), waitMs);
    } else {
        // In live mode, the test waits until the emulator has written all 150 lines before judging
        // what was intact.
        QTRY_COMPARE_WITH_TIMEOUT(emulator.transcript().size(), count, waitMs);
    }
    const QStringList intact = emulator.intactLines();
    const auto &received = download ? receiver.stored : receiver.live;
    QTRY_COMPARE_WITH_TIMEOUT(int(received.size()), intact.size(), waitMs);
    // The short wait after the counts match lets any extra, late record arrive, so that the size
    // check in checkReadings catches it.
    QTest::qWait(100);
    checkReadings(received, intact);

    // transcript(true) includes the lines starting "# ". Their count must equal count / 6.
    const int faultCount = emulator.transcript(true).filter(QRegularExpression("^# ")).size();
    QCOMPARE(faultCount, count / 6);
    // In live mode every fault must show as a skip. In a download at least three quarters must:
    // with 25 faults, 25 * 3 / 4 = 18 in integer arithmetic.
    if (skips)
        QVERIFY2(receiver.skipped() >= (download ? faultCount * 3 / 4 : faultCount),
                 qPrintable(receiver.messages.join('\n')));
    else
        QCOMPARE(receiver.skipped(), 0);
    if (download)
        QVERIFY(!receiver.messages.filter("damaged in transfer").isEmpty());
    // Damaged lines must not close the gauge.
    QVERIFY(dmm->isOpen());
}

void TestSerialGauge::hangUpClosesTheGauge()
{
    // The emulator is told to hang up after 1000 of the 5000 stored readings.
    Emulator emulator({"--rate", "0", "--memory", "5000", "--hangup-after", "1000"});
    Receiver receiver(gauge);
    QVERIFY(connectTo(emulator));
    myDmm->readStore();
    QTRY_COMPARE_WITH_TIMEOUT(receiver.closed, 1, waitMs);
    QVERIFY(!dmm->isOpen());
    QVERIFY(!serialDevice->isPortOpen());
    // At most the 1000 readings sent before the hang-up can have arrived, and the download must
    // not report itself finished.
    QVERIFY(receiver.stored.size() <= 1000);
    QVERIFY(!receiver.finished(5000));
    QVERIFY2(!receiver.messages.filter("Lost the gauge").isEmpty(), qPrintable(receiver.messages.join('\n')));
    // The emulator must exit on its own, with exit code 0.
    QTRY_COMPARE_WITH_TIMEOUT(emulator.process.state(), QProcess::NotRunning, waitMs);
    QCOMPARE(emulator.process.exitCode(), 0);

    // Closed is closed: nothing more happens.
    const int messages = receiver.messages.size();
    // After the loss, close and readStore must do nothing. Closed stays at 1 and no new message is
    // added.
    dmm->close();
    myDmm->readStore();
    QTest::qWait(200);
    QCOMPARE(receiver.closed, 1);
    QCOMPARE(receiver.messages.size(), messages);
}

void TestSerialGauge::seesTheGaugeComeAndGo()
{
    // The variable names a link inside a temporary directory. The link does not exist until the
    // emulator creates it.
    QTemporaryDir dir;
    const QString link = dir.filePath("gauge");
    qputenv("MERIDO_SERIAL_PORT", link.toLocal8Bit());
    Receiver receiver(gauge);
    // Let the watcher settle on the ports as they are now.
    QTest::qWait(PortWatcher::intervalMs * 3 / 2);
    // Resetting the counter after the settling wait means only refreshes caused by the emulator
    // are counted.
    receiver.refreshed = 0;

    // Creating the link must produce exactly one usbRefreshed within three watcher intervals, and
    // findPort must then return the link.
    auto emulator = std::make_unique<Emulator>(QStringList{"--rate", "50", "--link", link});
    QTRY_COMPARE_WITH_TIMEOUT(receiver.refreshed, 1, PortWatcher::intervalMs * 3);
    QCOMPARE(virtualPort->findPort(vendorId, productId).portName(), link);
    QVERIFY(dmm->open(serialDevice));
    QTRY_VERIFY_WITH_TIMEOUT(!receiver.live.empty(), waitMs);

    // Pulling the gauge out closes it and the port disappears.
    emulator.reset();
    // Destroying the emulator must close the gauge with a "Lost the gauge" message. A second
    // refresh follows, and the port is no longer found.
    QTRY_COMPARE_WITH_TIMEOUT(receiver.closed, 1, waitMs);
    QVERIFY(!receiver.messages.filter("Lost the gauge").isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(receiver.refreshed, 2, PortWatcher::intervalMs * 3);
    QVERIFY(virtualPort->findPort(vendorId, productId).isNull());
}

void TestSerialGauge::asksWhoTheGaugeIs_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<GaugeIdentity>("identity");

    // No --identity argument is passed, so the expected row is whatever the emulator answers by
    // default.
    QTest::newRow("the emulator's own") << QString() << GaugeIdentity{"Merido", "MG-004711", "2.4.1", "P-1187",
                                                                      QDate(2026, 1, 15)};
    // The answer's five comma fields fill the five identity fields in order. The empty fourth
    // field gives an empty string, and the empty fifth gives a default QDate.
    QTest::newRow("no calibration date kept") << "MD 2,A-17,1.0,," << GaugeIdentity{"MD 2", "A-17", "1.0", "", {}};
    // An emulator told to answer "none" must still end in one identified signal, with a default
    // identity.
    QTest::newRow("older firmware: no answer") << "none" << GaugeIdentity();
}

// The gauge is asked who it is on connecting; readings flow meanwhile, and
// one that never answers is simply not identified, without holding up the
// connection.
void TestSerialGauge::asksWhoTheGaugeIs()
{
    QFETCH(QString, answer);
    QFETCH(GaugeIdentity, identity);
    QStringList arguments{"--rate", "50"};
    if (!answer.isEmpty())
        arguments << "--identity" << answer;
    Emulator emulator(arguments);
    auto *identityOf = qobject_cast<IGaugeIdentity *>(gauge);
    QVERIFY(identityOf);
    Receiver receiver(gauge);
    QElapsedTimer connecting;
    connecting.start();
    QVERIFY(connectTo(emulator));
    // Opening must return within 1000 ms even when the answer never comes. The identity stays null
    // until it arrives.
    QVERIFY(connecting.elapsed() < 1000);
    QCOMPARE(receiver.opened, 1);
    QVERIFY(identityOf->identity().isNull());

    QTRY_COMPARE_WITH_TIMEOUT(receiver.identified, 1, waitMs);
    QVERIFY(identityOf->identity() == identity);
    // Readings must keep arriving after identification without any skips.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.live.size() >= 3, waitMs);
    QCOMPARE(receiver.skipped(), 0);
    // After a further 100 ms, identified must still be 1, so the identity is not reported twice.
    QTest::qWait(100);
    QCOMPARE(receiver.identified, 1);

    dmm->close();
    // Closing clears the identity.
    QVERIFY(identityOf->identity().isNull());
}

// MERIDO_TEST_MAIN comes from testsupport.h and supplies this test's main.
MERIDO_TEST_MAIN(TestSerialGauge)
#include "tst_serialgauge.moc"
