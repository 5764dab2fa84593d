/*
 * Drives a Session through its public calls with no window and checks the items, the recording,
 * exclusions, copies, gauges, checks and jobs through its state and signals. Each test gets a
 * fresh temporary folder from init and opens a session on it through openSession. A restart is a
 * session that flushes its store and goes out of scope, followed by a new openSession on the same
 * folder, which reads back what was stored. Report defaults written by one test are removed in
 * cleanup so they cannot reach the next test.
 */
#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "inspection/areaverdict.h"
#include "reports/reportsettings.h"
#include "session/session.h"
#include "session/sessiongauges.h"
#include "session/storelink.h"
#include "store/sessionstore.h"
#include "support/gaugefixtures.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace {
// Fills both units from one micrometre value, with mil as um / 25.4; for example 254 um gives 10
// mil and the texts "254" and "10.00". The time defaults to now, so tests that compare times pass
// their own. The reading is returned raw, and the tests hand it straight to the session's add
// calls.
DmmData *makeReading(double um, const QDateTime &time = QDateTime::currentDateTime())
{
    auto *reading = new DmmData;
    reading->setTime(time);
    reading->setValueUm(um);
    reading->setValueMil(um / 25.4);
    reading->setTextUm(QString::number(um, 'f', 0));
    reading->setTextMil(QString::number(um / 25.4, 'f', 2));
    reading->setUnit(QStringLiteral("um"));
    reading->setBasis(QStringLiteral("Fe"));
    return reading;
}
}

// The session without a window: what the window's commands do to the items,
// the recording and the store, seen through the session's state and signals.
class TestSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    // Opening, activating the start item and then announcing the window follow the order of a real
    // start. A second call on the same folder therefore finds the items and active item the
    // previous session stored.
    std::unique_ptr<Session> openSession()
    {
        auto session = std::make_unique<Session>();
        session->open(dir->path());
        session->activate(session->startItem());
        session->windowShown();
        return session;
    }

    // Names come in the session's item order, so comparisons check order as well as content.
    static QStringList names(const Session &session)
    {
        QStringList found;
        for (const ItemData *item : session.items())
            found << item->name();
        return found;
    }

    // Limits of 100 to 300 um. Readings of 150 to 152 um fall inside and pass, while 90 um falls
    // below the minimum.
    static InspectionSettings requirements()
    {
        InspectionSettings settings;
        settings.unit = QStringLiteral("um");
        settings.hasMinimum = true;
        settings.minimum = 100;
        settings.hasMaximum = true;
        settings.maximum = 300;
        return settings;
    }

    // Micrometre values in list order, so copy and store tests can compare sequences directly.
    static QList<double> values(const ItemData *item)
    {
        QList<double> found;
        for (const DmmData *reading : item->dataList())
            found << reading->valueUm();
        return found;
    }

    // Returns null when no item has the name, which callers check with QVERIFY before using the
    // result.
    static ItemData *named(const Session &session, const QString &name)
    {
        for (ItemData *item : session.items()) {
            if (item->name() == name)
                return item;
        }
        return nullptr;
    }

    // Store Data active, holding a download of 300, 310, 320 um.
    static void download(Session &session)
    {
        // Row 0 of the model is Store Data, as firstStartHasMeasure1 shows. This leaves Store
        // Data, not Measure1, as the active item. The flag passed to addStoredReading is true only
        // for the first reading, 300.
        session.activate(session.itemModel()->index(0, 0));
        for (double um : {300.0, 310.0, 320.0})
            QVERIFY(session.addStoredReading(makeReading(um), um == 300.0));
    }

private slots:
    // A new folder for each test means every session starts with no store file.
    void init() { dir = std::make_unique<QTemporaryDir>(); }
    // The report defaults file lies outside the per-test folder's lifetime, so it is removed by
    // hand.
    void cleanup() { QFile::remove(ReportSettings::defaultFile()); }

    void firstStartHasMeasure1()
    {
        auto session = openSession();
        QCOMPARE(names(*session), QStringList({"Store Data", "Live Data", "Measure1"}));
        QCOMPARE(session->activeItem()->name(), QString("Measure1"));
        QVERIFY(!session->isRecording());
    }

    // Readings count only while recording into a measurement item; every
    // command that changes the active item ends the recording and says why.
    void recordsOnlyIntoTheActiveMeasurementItem()
    {
        auto session = openSession();
        QSignalSpy appended(session.get(), &Session::readingAppended);
        QSignalSpy messages(session.get(), &Session::message);
        // Rejected because recording has not started yet, even though a measurement item is
        // active.
        QVERIFY(!session->addLiveReading(makeReading(120)));
        session->startRecording();
        QVERIFY(session->isRecording());
        QVERIFY(session->addLiveReading(makeReading(120)));
        QVERIFY(session->addLiveReading(makeReading(130)));
        QCOMPARE(appended.count(), 2);
        QCOMPARE(session->activeItem()->dataList().size(), 2);

        // The returned index is kept so the item can be removed later while it is active.
        const QModelIndex second = session->createItem("Area 2", ItemData::MeasureData);
        QVERIFY(!session->isRecording());
        QCOMPARE(messages.last().at(0).toString(), QString("Recording stopped: new item \"Area 2\" was created."));
        QCOMPARE(session->activeItem()->name(), QString("Area 2"));
        QVERIFY(!session->addLiveReading(makeReading(140)));

        // Picks row 0 only when a Store Data item exists; otherwise the index is invalid.
        session->activate(session->storeDataItem() ? session->itemModel()->index(0, 0) : QModelIndex());
        session->startRecording();
        QVERIFY2(!session->isRecording(), "Store Data takes no live readings");
        session->removeItem(second);
        // Removing the active item leaves no item active.
        QVERIFY(!session->activeItem());
        QVERIFY(!names(*session).contains("Area 2"));
    }

    // An exclusion changes the figures at once and names the reading the
    // user chose, in the session and, after a restart, from the store.
    void exclusionsAndItemsComeBackFromTheStore()
    {
        {
            auto session = openSession();
            session->setInspection(requirements());
            session->startRecording();
            for (double um : {150.0, 90.0, 200.0})
                session->addLiveReading(makeReading(um));
            QCOMPARE(session->statistics().count(), 3);
            QSignalSpy changed(session.get(), &Session::readingChanged);
            // Row 1 holds 90 um, below the 100 um minimum. Excluding it drops the count from 3 to
            // 2 and emits readingChanged exactly once.
            QVERIFY(session->setExclusion(1, "Probe misplaced"));
            QCOMPARE(changed.count(), 1);
            QCOMPARE(session->statistics().count(), 2);
            session->createItem("Area 2", ItemData::MeasureData);
            // Child 0 of the live group is Measure1, so child 1 is the Area 2 just created.
            session->renameItem(session->liveGroup()->child(1)->index(), "Area B");
            // Reactivating Measure1 before flushing makes it the active item found after the
            // restart.
            session->activate(session->liveGroup()->child(0)->index());
            session->store()->flush();
        }
        auto session = openSession();
        QCOMPARE(names(*session), QStringList({"Store Data", "Live Data", "Measure1", "Area B"}));
        ItemData *item = session->activeItem();
        QCOMPARE(item->name(), QString("Measure1"));
        // The item's readings are read from the store explicitly before they are inspected.
        session->loadReadings(item, true);
        QCOMPARE(item->dataList().size(), 3);
        QCOMPARE(item->dataList().at(1)->exclusionReason(), QString("Probe misplaced"));
        QVERIFY(!item->dataList().at(0)->isExcluded());
        QCOMPARE(item->inspection().minimum, 100.0);
        // Statistics are recounted after loading, since the loaded readings and their exclusion
        // must be taken into account.
        session->recountStatistics();
        QCOMPARE(session->statistics().count(), 2);
    }
    // Copies of the gauge's memory go after the stored readings of an item
    // not read yet, keep their gauge times and the gauge that took them, and
    // come back from the store in that order; Store Data keeps its own.
    void copiesFollowTheTargetsStoredReadings()
    {
        QDateTime gaugeTime;
        {
            auto session = openSession();
            session->createItem("Area 2", ItemData::MeasureData);
            session->startRecording();
            session->addLiveReading(makeReading(100));
            session->addLiveReading(makeReading(110));
            // Activating Measure1 leaves Area 2 inactive, so after the restart its readings are
            // not yet read (isUnloaded).
            session->activate(session->liveGroup()->child(0)->index());
            session->store()->flush();
        }
        const GaugeKey gauge{"MG-1", "P-1"};
        {
            auto session = openSession();
            ItemData *area = named(*session, "Area 2");
            QVERIFY(session->storeLink()->isUnloaded(area));
            // The gauge key takes the serial and the probe, the second and fourth fields, which
            // matches GaugeKey{"MG-1", "P-1"}.
            session->gauges()->setConnected({"Merido", "MG-1", "2.1", "P-1", {}});
            download(*session);
            gaugeTime = session->activeItem()->dataList().at(2)->time();
            // Rows 1 and 2 of the download are 310 and 320. They go after Area 2's stored 100 and
            // 110 although those readings were never loaded into this session.
            QVERIFY(session->copyReadings({1, 2}, area));
            QCOMPARE(values(area), QList<double>({100, 110, 310, 320}));
            QCOMPARE(area->dataList().at(3)->time(), gaugeTime);
            QCOMPARE(area->gauges().at(3), gauge);
            // A count of 4 shows the statistics include the stored readings, not just the two
            // copies.
            QCOMPARE(area->statistics()->count, 4);
            QCOMPARE(values(session->activeItem()), QList<double>({300, 310, 320}));
            QCOMPARE(session->activeItem()->type(), ItemData::StoreData);
            session->store()->flush();
        }
        auto session = openSession();
        ItemData *area = named(*session, "Area 2");
        session->loadReadings(area, true);
        QCOMPARE(values(area), QList<double>({100, 110, 310, 320}));
        QCOMPARE(area->dataList().at(3)->time(), gaugeTime);
        // Index 1 is the 110 recorded in the first session while no gauge was connected, so it has
        // a null key.
        QVERIFY(area->gauges().at(1).isNull());
        QCOMPARE(area->gauges().at(2), gauge);
        QCOMPARE(area->gauges().at(3), gauge);
    }

    // Only a measurement item other than the source takes copies, and only
    // of rows that exist; a refused copy changes nothing.
    void copyRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("rows");
        // Each row below names a target or a row list that copyReadings must reject. Measure1 is
        // empty after download, so rows 1, 3 and -1 do not exist there.
        QTest::newRow("into Store Data itself") << "Store Data" << QList<int>{0};
        QTest::newRow("into the Live Data group") << "Live Data" << QList<int>{0};
        QTest::newRow("a row past the end") << "Measure1" << QList<int>{1, 3};
        QTest::newRow("a negative row") << "Measure1" << QList<int>{-1};
        QTest::newRow("no rows") << "Measure1" << QList<int>{};
    }

    void copyRefused()
    {
        QFETCH(QString, target);
        QFETCH(QList<int>, rows);
        auto session = openSession();
        download(*session);
        ItemData *item = named(*session, target);
        QVERIFY(item);
        const QList<double> before = values(item);
        // The source is the active Store Data holding 300, 310 and 320; the rows are checked
        // against it.
        QVERIFY(!session->copyReadings(rows, item));
        QCOMPARE(values(item), before);
        // Checked for every row so that no refused copy leaks into Measure1.
        QCOMPARE(values(named(*session, "Measure1")), QList<double>());
    }

    // Live and downloaded readings record the gauge connected, none once it
    // is gone; a reading diverted for a check goes into no item. The gauges
    // come back with the readings, and the checks with the store.
    void readingsRecordTheirGauge()
    {
        const GaugeIdentity a{"Merido", "MG-1", "2.1", "P-1", {}};
        // The empty probe gives the key {"MG-2", ""}, which prints as just "MG-2".
        const GaugeIdentity b{"Merido", "MG-2", "2.1", "", {}};
        {
            auto session = openSession();
            SessionGauges *gauges = session->gauges();
            session->startRecording();
            gauges->setConnected(a);
            session->addLiveReading(makeReading(120));
            QSignalSpy diverted(session.get(), &Session::readingDiverted);
            session->divertNextReading(true);
            // The diverted reading returns false and goes into no item, so the item ends with 120,
            // 130 and 140, the three found after the restart.
            QVERIFY(!session->addLiveReading(makeReading(251)));
            QCOMPARE(diverted.count(), 1);
            // An empty identity means no gauge is connected, so 130 is stored with a null key.
            gauges->setConnected({});
            session->addLiveReading(makeReading(130));
            gauges->setConnected(b);
            session->addLiveReading(makeReading(140));
            // Counts distinct gauges and joins serial and probe with " / " when the probe is not
            // empty.
            QCOMPARE(session->activeItem()->gauges().text(), QString("2 gauges: MG-1 / P-1, MG-2"));
            session->activate(session->itemModel()->index(0, 0));
            QVERIFY(session->addStoredReading(makeReading(150), true));
            GaugeCheck check = foilCheck("MG-2", QDateTime::currentDateTime(), 251);
            QVERIFY(gauges->addCheck(check));
            // A check with no gauge serial is refused and fills in the reason string.
            check.gauge.clear();
            QString why;
            QVERIFY(!gauges->addCheck(check, &why));
            QVERIFY(!why.isEmpty());
            session->store()->flush();
        }
        auto session = openSession();
        // Reaches the ItemData through the model role, since the live group's children are model
        // items.
        ItemData *item = session->liveGroup()->child(0)->data(TvItemModel::ItemDataRole).value<ItemData *>();
        session->loadReadings(item, true);
        QCOMPARE(item->dataList().size(), 3);
        QCOMPARE(item->gauges().at(0), (GaugeKey{"MG-1", "P-1"}));
        QVERIFY(item->gauges().at(1).isNull());
        QCOMPARE(item->gauges().at(2), (GaugeKey{"MG-2", ""}));
        session->loadReadings(session->storeDataItem(), true);
        QCOMPARE(session->storeDataItem()->gauges().text(), QString("MG-2"));
        // Only the accepted check was stored, so exactly one comes back.
        QCOMPARE(session->gauges()->checks().size(), 1);
    }

    // A gauge checked on a 250 µm foil before the series (251 µm) and after
    // it (280 µm, outside its 11 µm): the series is suspect and the verdict
    // NOT VALID, naming the check. A passed check repeated afterwards does
    // not mend it; excluding the suspect readings does.
    void failedCheckAfterTheSeries()
    {
        auto session = openSession();
        SessionGauges *gauges = session->gauges();
        session->setInspection(requirements());
        gauges->setConnected({"Merido", "MG-1", "", "", {}});
        // A fixed start keeps the message times stable. 13:00 plus 3900 s is 14:05, and plus 4200
        // s is 14:10.
        const QDateTime start(QDate(2026, 5, 4), QTime(13, 0));
        GaugeCheck check = foilCheck("MG-1", start, 251);
        QVERIFY(gauges->addCheck(check));
        session->startRecording();
        for (int i = 0; i < 3; ++i)
            session->addLiveReading(makeReading(150 + i, start.addSecs(60 * (i + 1))));
        ItemData *item = session->activeItem();
        // Recounts on every call because adding checks or exclusions between calls changes the
        // coverage and the statistics.
        const auto verdict = [&] {
            session->recountStatistics();
            return AreaVerdict::of(session->statistics(), gauges->coverageOf(item));
        };
        QCOMPARE(verdict().outcome, AreaVerdict::Pass);
        // The outcome still passes, but the gauge note says nothing verifies the gauge after
        // 13:03.
        QCOMPARE(verdict().gauge, QString("No passed gauge check after the last reading."));

        // 280 is 30 um off the 250 foil, beyond the 11 um allowed, so this check fails.
        check.read = 280;
        check.time = start.addSecs(3900);
        QVERIFY(gauges->addCheck(check));
        QCOMPARE(verdict().outcome, AreaVerdict::NotValid);
        QCOMPARE(verdict().gauge, QString("NOT VALID — gauge verification failed at 14:05 (250 µm foil read 280 µm)"));
        // All three rows lie between the passing check at 13:00 and the failing one at 14:05.
        QCOMPARE(gauges->suspectReadings(item), (QList<int>{0, 1, 2}));
        const GaugeRecord record = gauges->recordOf(item);
        QCOMPARE(record.checks.size(), 2);
        QCOMPARE(record.gauges.value(0).serial, QString("MG-1"));

        check.read = 250;
        check.time = start.addSecs(4200);
        QVERIFY(gauges->addCheck(check));
        // A passing check at 14:10 comes after the failure and does not clear the readings taken
        // before it.
        QCOMPARE(verdict().outcome, AreaVerdict::NotValid);

        for (int row = 0; row < 3; ++row)
            QVERIFY(session->setExclusion(row, "Gauge failed its check"));
        QVERIFY(gauges->coverageOf(item).isValid());
        QVERIFY(verdict().outcome != AreaVerdict::NotValid);
        // The suspect rows stay listed after exclusion; only the coverage and the verdict change.
        QCOMPARE(gauges->suspectReadings(item), (QList<int>{0, 1, 2}));
    }

    // Items that name a project become a job's areas, and the job a record
    // at the next start: made from the report settings of that time and its
    // first area's structure, kept from then on whatever the settings say.
    void itemsWithAProjectBecomeJobs()
    {
        ReportSettings defaults;
        defaults.client = "Harbour Fuels";
        defaults.reportNumber = "R-100";
        defaults.reference = "SSPC-PA 2";
        defaults.inspectedBy = {"A. Inspector", ""};
        // The defaults must be saved before the first session, because they are read when the jobs
        // are made at the next start.
        QVERIFY(defaults.save(ReportSettings::defaultFile(), nullptr));
        {
            auto session = openSession();
            InspectionSettings area = requirements();
            area.job.project = "Tank 3";
            area.job.structure = "Tank 3 shell";
            // setInspection applies to the active Measure1, so both Measure1 and Floor belong to
            // "Tank 3", and Quay belongs to "Dock 1".
            session->setInspection(area);
            session->createItem("Floor", ItemData::MeasureData, area);
            area.job.project = "Dock 1";
            session->createItem("Quay", ItemData::MeasureData, area);
            // The job record does not exist yet in the session that named the project; it appears
            // at the next start.
            QVERIFY(!session->hasJob("Tank 3"));
            session->store()->flush();
        }
        JobRecord tank;
        {
            auto session = openSession();
            QVERIFY(session->hasJob("Tank 3") && session->hasJob("Dock 1"));
            tank = session->job("Tank 3");
            QCOMPARE(tank.client, QString("Harbour Fuels"));
            QCOMPARE(tank.reportNumber, QString("R-100"));
            // The defaults' reference becomes the job's procedure.
            QCOMPARE(tank.procedure, QString("SSPC-PA 2"));
            QCOMPARE(tank.inspectedBy.name, QString("A. Inspector"));
            QCOMPARE(tank.structure, QString("Tank 3 shell"));
            QStringList areas;
            for (const ItemData *item : session->jobAreas("Tank 3"))
                areas << item->name();
            QCOMPARE(areas, QStringList({"Measure1", "Floor"}));

            QSignalSpy changed(session.get(), &Session::jobChanged);
            tank.reference = "PO 4471";
            tank.client = "Harbour Fuels Ltd";
            session->setJob(tank);
            // Setting an unchanged record again emits no second jobChanged.
            session->setJob(tank);
            QCOMPARE(changed.count(), 1);
            session->store()->flush();
        }
        // Changing the defaults after the jobs exist tests that the stored records are kept as
        // they are.
        defaults.client = "Someone Else";
        QVERIFY(defaults.save(ReportSettings::defaultFile(), nullptr));
        auto session = openSession();
        QCOMPARE(session->job("Tank 3"), tank);
        QCOMPARE(session->job("Dock 1").client, QString("Harbour Fuels"));
        // A job name with no stored record takes the current defaults, which is why it shows the
        // new client.
        QCOMPARE(session->job("New job").client, QString("Someone Else"));
    }
};

// A core application is enough, because the session runs with no widgets.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
