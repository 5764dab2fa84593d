// The team store against a PostgreSQL server of the test's own: inspectors
// on their own data folders see each other's items, and nothing is lost or
// doubled when the server stops, a client is killed or a batch comes twice.
#include "headlessinspector.h"

#include "device/dmmdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"
#include "app/widget.h"
#include "team/teamcopy.h"
#include "team/teamsync.h"
#include "throwawayserver.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeView>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {
const int syncMs = 20000;
const QString alicePassword = QStringLiteral("alice-secret");
const QString bobPassword = QStringLiteral("bob-secret");
}

class TeamSyncTest : public QObject
{
    Q_OBJECT

    ThrowawayServer server;
    QTemporaryDir home;
    QString alice;
    QString bob;

    // The readings the server holds of the item of that name.
    qint64 serverReadings(const QString &item, const QString &where = QStringLiteral("true"))
    {
        return server
            .value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE kind = 4 AND %1 AND item IN"
                                  " (SELECT item FROM merido_changes WHERE kind = 0 AND text = '%2')")
                       .arg(where, item))
            .toLongLong();
    }

    // Alice starts on her data folder, waits until she has `count` readings
    // of the item `name`, and closes.
    void alicePulls(const QString &folder, const QString &name, int count)
    {
        HeadlessInspector a(alice, QStringLiteral("Alice"), folder);
        QTRY_COMPARE_WITH_TIMEOUT(a.teamReadings(name), count, syncMs);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        // One role per inspector; alice may create the tables, bob only uses them.
        QVERIFY2(server.exec(QStringLiteral("CREATE ROLE alice LOGIN PASSWORD '%1';"
                                            " CREATE ROLE bob LOGIN PASSWORD '%2';"
                                            " GRANT CREATE ON SCHEMA public TO alice")
                                 .arg(alicePassword, bobPassword),
                             &error),
                 qPrintable(error));
        alice = server.connection(QStringLiteral("alice"), alicePassword);
        bob = server.connection(QStringLiteral("bob"), bobPassword);
        // Windows set up through team.ini, which keeps no password, find
        // theirs where any PostgreSQL program does.
        QFile passwords(home.filePath(QStringLiteral("pgpass")));
        QVERIFY(passwords.open(QIODevice::WriteOnly));
        for (const auto &role : {qMakePair(QStringLiteral("alice"), alicePassword), qMakePair(QStringLiteral("bob"), bobPassword)})
            passwords.write(QStringLiteral("127.0.0.1:%1:merido:%2:%3\n").arg(server.port()).arg(role.first, role.second).toUtf8());
        passwords.close();
        passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(passwords.fileName()));
    }

    // Alice's first connection creates the tables; then each sees the
    // other's items with their names and readings, a rename and a delete.
    void twoInspectorsSeeEachOther()
    {
        HeadlessInspector a(alice, QStringLiteral("Alice"));
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        const qint64 tank = a.store.createItem(QStringLiteral("Tank 1"), ItemData::MeasureData);
        a.record(tank, 3, 120);
        const qint64 hold = b.store.createItem(QStringLiteral("Hold 2"), ItemData::MeasureData);
        b.record(hold, 2, 80);
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("Tank 1")), 3, syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(a.teamReadings(QStringLiteral("Hold 2")), 2, syncMs);
        const TeamItems::Item *seen = b.teamItem(QStringLiteral("Tank 1"));
        QCOMPARE(seen->inspector, QStringLiteral("Alice"));
        QCOMPARE(seen->readings.last().valueUm, 122.0);
        QCOMPARE(seen->readings.last().textUm, QStringLiteral("122"));
        QCOMPARE(seen->readings.last().time, QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
        QCOMPARE(a.team->status().text(), QStringLiteral("Team store: up to date"));

        a.store.renameItem(tank, QStringLiteral("Tank 1 port"));
        a.store.flush();
        QTRY_VERIFY_WITH_TIMEOUT(b.teamItem(QStringLiteral("Tank 1 port")), syncMs);
        b.store.deleteItem(hold);
        b.store.flush();
        QTRY_VERIFY_WITH_TIMEOUT(!a.teamItem(QStringLiteral("Hold 2")), syncMs);
    }

    void serverStoppedMidPush_data()
    {
        QTest::addColumn<bool>("crash");
        QTest::newRow("shut down") << false;
        QTest::newRow("crashed") << true;
    }

    // Stopped mid-push, or crashed, and started again: the client says it
    // is offline with the count waiting, then sends the rest, every reading
    // once.
    void serverStoppedMidPush()
    {
        QFETCH(bool, crash);
        const QString name = QStringLiteral("Restart %1").arg(QLatin1String(QTest::currentDataTag()));
        HeadlessInspector a(alice, QStringLiteral("Alice"));
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        const qint64 item = a.store.createItem(name, ItemData::MeasureData);
        a.record(item, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(a.team->status().phase == TeamStatus::Phase::Sending, syncMs);
        QVERIFY(server.stop(crash));
        a.record(item, 1000, 100000);
        QTRY_VERIFY_WITH_TIMEOUT(a.team->status().phase == TeamStatus::Phase::Offline, syncMs);
        QVERIFY(a.team->status().waiting > 1000);
        QVERIFY(a.team->status().text().startsWith(QStringLiteral("Team store offline, ")));
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(name), 31000, syncMs * 2);
        QCOMPARE(serverReadings(name, QStringLiteral("value_um >= 100000")), 1000);
        QCOMPARE(serverReadings(name), 31000);
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().text(), QStringLiteral("Team store: up to date"), syncMs);
    }

    // A client killed while it sends: started again on the same folder it
    // sends the rest, and the server holds every reading once.
    void killedClientSendsTheRest()
    {
        QTemporaryDir folder;
        const int readings = 40000;
        QProcess client;
        client.start(QStringLiteral(TEAM_CLIENT),
                     {folder.path(), alice, QStringLiteral("Alice"), QString::number(readings)});
        // Killed once its readings are written and the server holds some.
        QByteArray output;
        QTRY_VERIFY_WITH_TIMEOUT((output += client.readAllStandardOutput()).contains("recorded"), syncMs);
        QTRY_VERIFY_WITH_TIMEOUT(serverReadings(QStringLiteral("Crash")) > 0, syncMs);
        client.kill();
        QVERIFY(client.waitForFinished());
        QVERIFY(serverReadings(QStringLiteral("Crash")) < readings);

        client.start(QStringLiteral(TEAM_CLIENT), {folder.path(), alice, QStringLiteral("Alice"), QStringLiteral("0")});
        QVERIFY(client.waitForStarted());
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("Crash")), readings, syncMs * 2);
        client.kill();
        client.waitForFinished();
    }

    // Two senders of one outbox race with the same batches, as after an
    // answer lost on the way: the server keeps each change once.
    void duplicateBatchStoredOnce()
    {
        QTemporaryDir folder;
        {
            SessionStore store;
            store.open(folder.path());
            store.setOutbox(true);
            const qint64 item = store.createItem(QStringLiteral("Twice"), ItemData::MeasureData);
            for (int i = 0; i < 5000; ++i) {
                std::unique_ptr<DmmData> reading(makeReading(300 + i));
                store.appendReading(item, *reading);
            }
        }
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        QThread threads[2];
        for (QThread &thread : threads) {
            auto *sync = new TeamSync(TeamConfig::connectOptions(alice), QStringLiteral("Alice"),
                                      QDir(folder.path()).filePath(SessionStore::fileName()));
            sync->moveToThread(&thread);
            connect(&thread, &QThread::started, sync, &TeamSync::start);
            connect(&thread, &QThread::finished, sync, &QObject::deleteLater);
            thread.start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("Twice")), 5000, syncMs);
        QTest::qWait(500);
        QCOMPARE(b.teamReadings(QStringLiteral("Twice")), 5000);
        QCOMPARE(serverReadings(QStringLiteral("Twice")), 5000);
        for (QThread &thread : threads) {
            thread.quit();
            thread.wait();
        }
    }

    // A window set up through File > Team store…: the other inspector's item
    // appears below "Team" and its inspector, can be viewed but not recorded
    // into, renamed or deleted, and the window's own items reach the other.
    void windowShowsTheTeamGroup()
    {
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        const qint64 shown = b.store.createItem(QStringLiteral("Hold 3"), ItemData::MeasureData);
        b.record(shown, 4, 150);
        TeamConfig::save({}); // as on a first start
        WindowDriver w;
        w.openConnected();
        auto *state = w.window->findChild<QLabel *>(QStringLiteral("teamStatus"));
        QCOMPARE(w.tree()->model()->rowCount(), 2);
        QVERIFY(!state->isVisible());

        answerNextModal([this](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("connection"))->setText(alice);
            dialog->findChild<QLineEdit *>(QStringLiteral("inspector"))->setText(QStringLiteral("Alice"));
            qobject_cast<QDialog *>(dialog)->accept();
        });
        w.trigger("actionTeamStore");
        // Other tests' clients have items too: nodes are found by name.
        QAbstractItemModel *tree = w.tree()->model();
        auto child = [tree](const QModelIndex &parent, const QString &text) {
            for (int row = 0; row < tree->rowCount(parent); ++row) {
                if (tree->index(row, 0, parent).data().toString() == text)
                    return QPersistentModelIndex(tree->index(row, 0, parent));
            }
            return QPersistentModelIndex();
        };
        QTRY_COMPARE_WITH_TIMEOUT(tree->rowCount(), 3, syncMs);
        const QModelIndex team = w.node(2);
        QCOMPARE(team.data().toString(), QStringLiteral("Team"));
        QTRY_VERIFY_WITH_TIMEOUT(child(child(team, QStringLiteral("Bob")), QStringLiteral("Hold 3")).isValid(), syncMs);
        const QModelIndex hold = child(child(team, QStringLiteral("Bob")), QStringLiteral("Hold 3"));
        w.activate(hold);
        QCOMPARE(w.column(1).size(), 4);
        QVERIFY(!w.action("actionStart")->isEnabled());
        w.tree()->setCurrentIndex(hold);
        QCOMPARE(w.window->findChild<QToolBar *>(QStringLiteral("itemToolBar"))->actions(),
                 QList<QAction *>{w.action("actionItemSetToActive")});
        w.trigger("actionItemRename"); // no question: nothing to rename
        w.trigger("actionItemDelete");
        QCOMPARE(hold.data().toString(), QStringLiteral("Hold 3"));
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("Team store: up to date"), syncMs);
        QVERIFY(state->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(b.teamItem(QStringLiteral("Measure1")), syncMs);

        // Its inspector deletes the item the window shows: it leaves the
        // tree, with the inspector's node it was the last of.
        b.store.deleteItem(shown);
        b.store.flush();
        QTRY_VERIFY_WITH_TIMEOUT(!child(team, QStringLiteral("Bob")).isValid(), syncMs);
        QCOMPARE(w.column(1).size(), 0);
        w.closeWindow();
    }

    // Two windows on data folders of their own, one server: what each
    // records appears in the other's Team group, below its inspector.
    void twoWindowsSeeEachOther()
    {
        QTemporaryDir annFolder;
        QTemporaryDir benFolder;
        WindowDriver ann;
        WindowDriver ben;
        // One gauge in this process, which every window hears: each window
        // records while it is the only one.
        auto open = [this](WindowDriver &w, const QString &folder, const QString &name) {
            SessionStore::setFolderProvider([folder] { return folder; });
            TeamConfig::save({alice, name});
            w.openConnected();
        };
        auto record = [](WindowDriver &w, std::initializer_list<double> values) {
            w.trigger("actionStart");
            for (double um : values)
                QMetaObject::invokeMethod(fakeGauge(), "display", Q_ARG(const DmmData *, makeReading(um)));
            w.trigger("actionStop");
        };
        open(ann, annFolder.path(), QStringLiteral("Ann"));
        record(ann, {101, 102, 103});
        ann.closeWindow();
        open(ben, benFolder.path(), QStringLiteral("Ben"));
        record(ben, {201, 202});
        open(ann, annFolder.path(), QStringLiteral("Ann"));
        TeamConfig::save({});
        giveEachWindowAFreshStore();
        // The readings of the inspector's "Measure1" below "Team" in the window.
        auto shown = [](const WindowDriver &w, const QString &inspector) {
            QStringList values;
            QAbstractItemModel *tree = w.tree()->model();
            const QModelIndex team = tree->index(tree->rowCount() - 1, 0);
            for (int row = 0; team.data().toString() == QLatin1String("Team") && row < tree->rowCount(team); ++row) {
                const QModelIndex node = tree->index(row, 0, team);
                for (int item = 0; node.data().toString() == inspector && item < tree->rowCount(node); ++item) {
                    if (tree->index(item, 0, node).data().toString() != QLatin1String("Measure1"))
                        continue;
                    for (const DmmData *reading : w.item(tree->index(item, 0, node))->dataList())
                        values << reading->textUm();
                }
            }
            return values;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(ann, QStringLiteral("Ben")), QStringList({"201", "202"}), syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown(ben, QStringLiteral("Ann")), QStringList({"101", "102", "103"}), syncMs);
        QCOMPARE(shown(ann, QStringLiteral("Ann")), QStringList());
        ann.closeWindow();
        ben.closeWindow();
    }

    // An exclusion, and a later inclusion, reach the other inspector as
    // changes of their own: the readings on the server stay as recorded.
    // An item shared after its reading was excluded carries the exclusion.
    void exclusionsReachTheOthers()
    {
        HeadlessInspector a(alice, QStringLiteral("Alice"));
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        const qint64 early = a.store.createItem(QStringLiteral("Tank 6"), ItemData::MeasureData);
        const qint64 second = a.record(early, 3, 120).at(1);
        a.store.excludeReading(early, second, QStringLiteral("Probe on a weld"));
        a.store.flush();
        auto excluded = [&b](const QString &name) {
            const TeamItems::Item *item = b.teamItem(name);
            return item && item->readings.size() == 3 ? item->excluded : QHash<int, QString>{{-1, QString()}};
        };
        const QHash<int, QString> weld{{1, QStringLiteral("Probe on a weld")}};
        QTRY_COMPARE_WITH_TIMEOUT(excluded(QStringLiteral("Tank 6")), weld, syncMs);
        a.store.excludeReading(early, second, QString());
        a.store.flush();
        QTRY_VERIFY_WITH_TIMEOUT(excluded(QStringLiteral("Tank 6")).isEmpty(), syncMs);
        QCOMPARE(serverReadings(QStringLiteral("Tank 6")), 3);
        QCOMPARE(serverReadings(QStringLiteral("Tank 6"), QStringLiteral("value_um = 121")), 1);

        // Recorded and excluded before the team store was set up.
        QTemporaryDir folder;
        {
            SessionStore store;
            store.open(folder.path());
            const qint64 late = store.createItem(QStringLiteral("Tank 7"), ItemData::MeasureData);
            QVector<qint64> seqs;
            for (double um : {130, 131, 132})
                seqs << store.appendReading(late, *std::unique_ptr<DmmData>(makeReading(um)));
            store.excludeReading(late, seqs.at(1), QStringLiteral("Probe on a weld"));
        }
        HeadlessInspector c(alice, QStringLiteral("Carl"), folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(excluded(QStringLiteral("Tank 7")), weld, syncMs);
    }

    // Pulled items are kept beside the session store: a start without the
    // server shows them as they were, and the next start with it pulls only
    // what is new, nothing twice. The copy holds no password.
    void pulledItemsShownOffline()
    {
        QTemporaryDir folder;
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        const qint64 hold = b.store.createItem(QStringLiteral("Hold 4"), ItemData::MeasureData);
        b.record(hold, 3, 150);
        alicePulls(folder.path(), QStringLiteral("Hold 4"), 3);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(server.stop());
        b.record(hold, 2, 200);
        {
            HeadlessInspector a(alice, QStringLiteral("Alice"), folder.path());
            QTRY_COMPARE_WITH_TIMEOUT(a.teamReadings(QStringLiteral("Hold 4")), 3, syncMs);
            const TeamItems::Item *seen = a.teamItem(QStringLiteral("Hold 4"));
            QCOMPARE(seen->inspector, QStringLiteral("Bob"));
            QCOMPARE(seen->readings.last().valueUm, 152.0);
            QCOMPARE(seen->readings.last().textMil, QStringLiteral("5.98"));
            QCOMPARE(seen->readings.last().time, QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
            QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::Offline, syncMs);
        }
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        HeadlessInspector a(alice, QStringLiteral("Alice"), folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(a.teamReadings(QStringLiteral("Hold 4")), 5, syncMs * 2);
        QTRY_COMPARE_WITH_TIMEOUT(b.team->status().waiting, 0, syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        QCOMPARE(a.teamReadings(QStringLiteral("Hold 4")), 5);
        QFile copy(QDir(folder.path()).filePath(TeamCopy::fileName()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(!copy.readAll().contains(alicePassword.toUtf8()));
    }

    // A window closed while the server takes the connection but never
    // answers (a host that drops every packet) closes at once; its readings
    // wait in the outbox and reach the team at the next start.
    void closeWhileServerSilent()
    {
        QTemporaryDir folder;
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TeamConfig::save({QStringLiteral("host=127.0.0.1 port=%1 dbname=merido user=carol connect_timeout=60")
                              .arg(silent.serverPort()),
                          QStringLiteral("Carol")});
        const QString path = folder.path();
        SessionStore::setFolderProvider([path] { return path; });
        WindowDriver w;
        w.openConnected();
        w.trigger("actionStart");
        for (double um : {310, 320, 330})
            QMetaObject::invokeMethod(fakeGauge(), "display", Q_ARG(const DmmData *, makeReading(um)));
        QTRY_VERIFY_WITH_TIMEOUT(silent.hasPendingConnections(), syncMs);
        QElapsedTimer closing;
        closing.start();
        w.closeWindow();
        QVERIFY2(closing.elapsed() < 2000, qPrintable(QString::number(closing.elapsed())));
        TeamConfig::save({});
        giveEachWindowAFreshStore();

        HeadlessInspector carol(alice, QStringLiteral("Carol"), folder.path());
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        auto carols = [&b] {
            for (const TeamItems::Item &item : b.team->items().items()) {
                if (item.inspector == QLatin1String("Carol") && item.name == QLatin1String("Measure1"))
                    return item.readings.size();
            }
            return -1;
        };
        QTRY_COMPARE_WITH_TIMEOUT(carols(), 3, syncMs);
    }

    // The server's tables made anew: what was pulled from the old ones
    // leaves the Team group, from the local copy too.
    void tablesMadeAnew()
    {
        QTemporaryDir folder;
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        b.record(b.store.createItem(QStringLiteral("Hold 5"), ItemData::MeasureData), 2, 150);
        alicePulls(folder.path(), QStringLiteral("Hold 5"), 2);
        QVERIFY(!QTest::currentTestFailed());
        QString error;
        QVERIFY2(server.exec(QStringLiteral("DROP TABLE merido_changes, merido_items, merido_team_info;"
                                            " DROP SEQUENCE merido_change_seq"),
                             &error),
                 qPrintable(error));
        HeadlessInspector a(alice, QStringLiteral("Alice"), folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        QVERIFY(!a.teamItem(QStringLiteral("Hold 5")));
    }

    // The server lets a role add changes only to its own items.
    void foreignRoleRefused()
    {
        HeadlessInspector a(alice, QStringLiteral("Alice"));
        a.store.createItem(QStringLiteral("Alice's own"), ItemData::MeasureData);
        a.store.flush();
        QString gid;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(gid = server.value(QStringLiteral("SELECT item FROM merido_changes WHERE text = 'Alice''s own'")).toString())
                 .isEmpty(),
            syncMs);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bob"));
        db.setConnectOptions(bob);
        QVERIFY(db.open());
        QSqlQuery rename(db);
        QVERIFY(!rename.exec(QStringLiteral("INSERT INTO merido_changes (device, id, inspector, kind, item, text)"
                                            " VALUES (gen_random_uuid(), 1, 'Bob', 1, '%1', 'Bob''s now')")
                                 .arg(gid)));
        QCOMPARE(TeamStatus::reasonOf(rename.lastError().text()), TeamStatus::Reason::Rights);
        QVERIFY(!rename.exec(QStringLiteral("UPDATE merido_changes SET text = 'Bob''s now' WHERE item = '%1'").arg(gid)));
        QVERIFY(!rename.exec(QStringLiteral("DELETE FROM merido_changes WHERE item = '%1'").arg(gid)));
        rename = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bob"));
        QCOMPARE(server.value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE text = 'Bob''s now'")).toInt(), 0);
    }
};

MERIDO_TEST_MAIN(TeamSyncTest)
#include "tst_teamsync.moc"
