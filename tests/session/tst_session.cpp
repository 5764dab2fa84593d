#include "device/dmmdata.h"
#include "inspection/inspectionsettings.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "session/session.h"
#include "session/storelink.h"
#include "store/sessionstore.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardItem>
#include <QTest>
#include <QTemporaryDir>

#include <memory>

namespace {
DmmData *makeReading(double um)
{
    auto *reading = new DmmData;
    reading->setTime(QDateTime::currentDateTime());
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

    std::unique_ptr<Session> openSession()
    {
        auto session = std::make_unique<Session>();
        session->open(dir->path());
        session->activate(session->startItem());
        session->windowShown();
        return session;
    }

    static QStringList names(const Session &session)
    {
        QStringList found;
        for (const ItemData *item : session.items())
            found << item->name();
        return found;
    }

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

    static QList<double> values(const ItemData *item)
    {
        QList<double> found;
        for (const DmmData *reading : item->dataList())
            found << reading->valueUm();
        return found;
    }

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
        session.activate(session.itemModel()->index(0, 0));
        for (double um : {300.0, 310.0, 320.0})
            QVERIFY(session.addStoredReading(makeReading(um), um == 300.0));
    }

private slots:
    void init() { dir = std::make_unique<QTemporaryDir>(); }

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
        QVERIFY(!session->addLiveReading(makeReading(120)));
        session->startRecording();
        QVERIFY(session->isRecording());
        QVERIFY(session->addLiveReading(makeReading(120)));
        QVERIFY(session->addLiveReading(makeReading(130)));
        QCOMPARE(appended.count(), 2);
        QCOMPARE(session->activeItem()->dataList().size(), 2);

        const QModelIndex second = session->createItem("Area 2", ItemData::MeasureData);
        QVERIFY(!session->isRecording());
        QCOMPARE(messages.last().at(0).toString(), QString("Recording stopped: new item \"Area 2\" was created."));
        QCOMPARE(session->activeItem()->name(), QString("Area 2"));
        QVERIFY(!session->addLiveReading(makeReading(140)));

        session->activate(session->storeDataItem() ? session->itemModel()->index(0, 0) : QModelIndex());
        session->startRecording();
        QVERIFY2(!session->isRecording(), "Store Data takes no live readings");
        session->removeItem(second);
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
            QVERIFY(session->setExclusion(1, "Probe misplaced"));
            QCOMPARE(changed.count(), 1);
            QCOMPARE(session->statistics().count(), 2);
            session->createItem("Area 2", ItemData::MeasureData);
            session->renameItem(session->liveGroup()->child(1)->index(), "Area B");
            session->activate(session->liveGroup()->child(0)->index());
            session->store()->flush();
        }
        auto session = openSession();
        QCOMPARE(names(*session), QStringList({"Store Data", "Live Data", "Measure1", "Area B"}));
        ItemData *item = session->activeItem();
        QCOMPARE(item->name(), QString("Measure1"));
        session->loadReadings(item, true);
        QCOMPARE(item->dataList().size(), 3);
        QCOMPARE(item->dataList().at(1)->exclusionReason(), QString("Probe misplaced"));
        QVERIFY(!item->dataList().at(0)->isExcluded());
        QCOMPARE(item->inspection().minimum, 100.0);
        session->recountStatistics();
        QCOMPARE(session->statistics().count(), 2);
    }
    // Copies of the gauge's memory go after the stored readings of an item
    // not read yet, keep their gauge times, and come back from the store in
    // that order; Store Data keeps its own.
    void copiesFollowTheTargetsStoredReadings()
    {
        QDateTime gaugeTime;
        {
            auto session = openSession();
            session->createItem("Area 2", ItemData::MeasureData);
            session->startRecording();
            session->addLiveReading(makeReading(100));
            session->addLiveReading(makeReading(110));
            session->activate(session->liveGroup()->child(0)->index());
            session->store()->flush();
        }
        {
            auto session = openSession();
            ItemData *area = named(*session, "Area 2");
            QVERIFY(session->storeLink()->isUnloaded(area));
            download(*session);
            gaugeTime = session->activeItem()->dataList().at(2)->time();
            QVERIFY(session->copyReadings({1, 2}, area));
            QCOMPARE(values(area), QList<double>({100, 110, 310, 320}));
            QCOMPARE(area->dataList().at(3)->time(), gaugeTime);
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
    }

    // Only a measurement item other than the source takes copies, and only
    // of rows that exist; a refused copy changes nothing.
    void copyRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QList<int>>("rows");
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
        QVERIFY(!session->copyReadings(rows, item));
        QCOMPARE(values(item), before);
        QCOMPARE(values(named(*session, "Measure1")), QList<double>());
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
