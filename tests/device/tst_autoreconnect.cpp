// When a lost gauge is opened again, and which recording resumes.
#include "device/autoreconnect.h"
#include "items/itemdata.h"
#include "support/testsupport.h"

#include <memory>

// Drives AutoReconnect in the order the window uses it: connectedByUser, then closed with an item
// and a time in ms, then reconnectDue at a later time, then reconnecting, and finally opened. The
// Resume returned by opened tells whether the open was a reconnect and which item to resume.
class TestAutoReconnect : public QObject
{
    Q_OBJECT

private slots:
    void reconnectsWithinAMinuteOnly_data()
    {
        QTest::addColumn<qint64>("returnsAfter");
        QTest::addColumn<bool>("due");
        QTest::newRow("at once") << qint64(0) << true;
        // windowMs itself still counts as inside the window; one ms later does not.
        QTest::newRow("exactly a minute") << AutoReconnect::windowMs << true;
        QTest::newRow("just after a minute") << AutoReconnect::windowMs + 1 << false;
    }
    void reconnectsWithinAMinuteOnly()
    {
        QFETCH(qint64, returnsAfter);
        QFETCH(bool, due);
        ItemData item("Measure1", ItemData::MeasureData);
        AutoReconnect reconnect;
        reconnect.connectedByUser();
        reconnect.closed(&item, 1000);
        QCOMPARE(reconnect.reconnectDue(1000 + returnsAfter), due);
        reconnect.reconnecting();
        const AutoReconnect::Resume resume = reconnect.opened();
        QCOMPARE(resume.reconnected, true);
        // After the window has passed, the open still counts as a reconnect, but no item is
        // resumed.
        QCOMPARE(resume.item, due ? &item : nullptr);
        // Once taken up, the loss is over.
        QVERIFY(!reconnect.reconnectDue(1000 + returnsAfter));
    }

    void userDisconnectAndDeletedItemAreRespected()
    {
        AutoReconnect reconnect;
        reconnect.connectedByUser();
        reconnect.disconnectedByUser();
        // After the user's own disconnect, a close is not a loss, so nothing is due.
        reconnect.closed(nullptr, 0);
        QVERIFY(!reconnect.reconnectDue(0));
        QVERIFY(!reconnect.opened().reconnected); // an ordinary open

        auto item = std::make_unique<ItemData>("Measure1", ItemData::MeasureData);
        reconnect.connectedByUser();
        reconnect.closed(item.get(), 0);
        // The item is deleted while the gauge is away. The reconnect still goes ahead, and opened
        // then returns a null item instead of the deleted one.
        item.reset();
        QVERIFY(reconnect.reconnectDue(10));
        reconnect.reconnecting();
        const AutoReconnect::Resume resume = reconnect.opened();
        QVERIFY(resume.reconnected);
        QCOMPARE(resume.item, nullptr);
    }
};

MERIDO_TEST_MAIN(TestAutoReconnect)
#include "tst_autoreconnect.moc"
