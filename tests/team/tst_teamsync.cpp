// The team store against a PostgreSQL server of the test's own: inspectors
// on their own data folders see each other's items, and nothing is lost or
// doubled when the server stops, a client is killed or a batch comes twice.
#include "headlessinspector.h"

#include "device/dmmdata.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"
#include "app/widget.h"
#include "team/teamcopy.h"
#include "team/teamschema.h"
#include "team/teamsync.h"
#include "throwawayserver.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QTreeView>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {
const int syncMs = 20000;
const QString alicePassword = QStringLiteral("alice-secret");
}

class TeamSyncTest : public QObject
{
    Q_OBJECT

    ThrowawayServer server;
    QTemporaryDir home;
    QString alice;
    QString bob;
    // The inspectors of hostileRowsRefused(), for all its rows.
    std::unique_ptr<HeadlessInspector> victim;
    std::unique_ptr<HeadlessInspector> attacker;
    qint64 victimItem = 0;

    // The readings the server holds of the item of that name.
    qint64 serverReadings(const QString &item, const QString &where = QStringLiteral("true"))
    {
        return server
            .value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE kind = 4 AND %1 AND item IN"
                                  " (SELECT item FROM merido_changes WHERE kind = 0 AND text = '%2')")
                       .arg(where, item))
            .toLongLong();
    }

    // Runs SQL through a connection of the role's own; the error when the
    // server refused it.
    QString execAs(const QString &connection, const QString &sql)
    {
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("as-role"));
            db.setConnectOptions(connection);
            QSqlQuery query(db);
            if (!db.open())
                error = db.lastError().text();
            else if (!query.exec(sql))
                error = query.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("as-role"));
        return error;
    }

    // The tables made by their owner's first connection, and the names the
    // administrator gives the inspectors' roles.
    void makeTables()
    {
        HeadlessInspector owner(server.connection(QStringLiteral("merido_owner")), QString());
        QTRY_COMPARE_WITH_TIMEOUT(owner.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        QString error;
        QVERIFY2(server.exec(QStringLiteral("INSERT INTO merido_roles VALUES ('alice', 'Alice'), ('bob', 'Bob'),"
                                            " ('carol', 'Carol')"),
                             &error),
                 qPrintable(error));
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
        // The administrator's roles; alice and bob are inspectors, who are
        // shown by the names the administrator gave them.
        QVERIFY2(server.addTeamRoles({"alice", "bob", "carol"}, &error), qPrintable(error));
        alice = server.connection(QStringLiteral("alice"));
        bob = server.connection(QStringLiteral("bob"));
        // Windows set up through team.ini, which keeps no password, find
        // theirs where any PostgreSQL program does.
        QFile passwords(home.filePath(QStringLiteral("pgpass")));
        QVERIFY(passwords.open(QIODevice::WriteOnly));
        for (const QString role : {"alice", "bob", "carol"})
            passwords.write(QStringLiteral("127.0.0.1:%1:merido:%2:%2-secret\n").arg(server.port()).arg(role).toUtf8());
        passwords.close();
        passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(passwords.fileName()));
        // An inspector finds no tables and may not make them.
        HeadlessInspector a(alice, QString());
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().reason, TeamStatus::Reason::NoTables, syncMs);
        QVERIFY2(a.team->status().text().startsWith(
                     QStringLiteral("Team store refused: the server has no team store tables yet; the administrator")),
                 qPrintable(a.team->status().text()));
        // The owner's first connection makes them.
        makeTables();
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs * 2);
    }

    // Each sees the other's items with their names and readings, a rename
    // and a delete.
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
            auto *sync = new TeamSync(TeamConfig::connectOptions(alice),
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
        auto open = [](WindowDriver &w, const QString &folder, const QString &connection) {
            SessionStore::setFolderProvider([folder] { return folder; });
            TeamConfig::save({connection, QString()});
            w.openConnected();
        };
        auto record = [](WindowDriver &w, std::initializer_list<double> values) {
            w.trigger("actionStart");
            for (double um : values)
                QMetaObject::invokeMethod(fakeGauge(), "display", Q_ARG(const DmmData *, makeReading(um)));
            w.trigger("actionStop");
        };
        open(ann, annFolder.path(), alice);
        record(ann, {101, 102, 103});
        ann.closeWindow();
        open(ben, benFolder.path(), bob);
        record(ben, {201, 202});
        open(ann, annFolder.path(), alice);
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
        QTRY_COMPARE_WITH_TIMEOUT(shown(ann, QStringLiteral("Bob")), QStringList({"201", "202"}), syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown(ben, QStringLiteral("Alice")), QStringList({"101", "102", "103"}), syncMs);
        QCOMPARE(shown(ann, QStringLiteral("Alice")), QStringList());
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
        // The reasons by the readings' places.
        auto excluded = [&b](const QString &name) {
            const TeamItems::Item *item = b.teamItem(name);
            if (!item || item->readings.size() != 3)
                return QHash<int, QString>{{-1, QString()}};
            QHash<int, QString> reasons;
            for (auto it = item->excluded.cbegin(); it != item->excluded.cend(); ++it)
                reasons.insert(item->readingIds.indexOf(it.key()), it.value());
            return reasons;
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
        HeadlessInspector c(server.connection(QStringLiteral("carol")), QStringLiteral("Carol"), folder.path());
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

        HeadlessInspector carol(server.connection(QStringLiteral("carol")), QStringLiteral("Carol"), folder.path());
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

    // The tables dropped under a connected client and made anew by their
    // owner: the client says why it waits, then sends its item again,
    // whole, and the others see each reading once; what was pulled from the
    // old tables leaves the local copy.
    void tablesMadeAnew()
    {
        QTemporaryDir folder;
        HeadlessInspector b(bob, QStringLiteral("Bob"));
        const qint64 hold = b.store.createItem(QStringLiteral("Hold 5"), ItemData::MeasureData);
        b.record(hold, 2, 150);
        alicePulls(folder.path(), QStringLiteral("Hold 5"), 2);
        QVERIFY(!QTest::currentTestFailed());
        QString error;
        QVERIFY2(server.exec(QStringLiteral("DROP TABLE merido_changes, merido_items, merido_team_info, merido_devices,"
                                            " merido_roles; DROP SEQUENCE merido_change_seq;"
                                            " DROP FUNCTION merido_inspector(), merido_settings_fit(text)"),
                             &error),
                 qPrintable(error));
        b.record(hold, 1, 300);
        QTRY_COMPARE_WITH_TIMEOUT(b.team->status().reason, TeamStatus::Reason::NoTables, syncMs);
        makeTables();
        HeadlessInspector a(alice, QStringLiteral("Alice"), folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(a.teamReadings(QStringLiteral("Hold 5")), 3, syncMs * 2);
        QCOMPARE(serverReadings(QStringLiteral("Hold 5")), 3);
        QTRY_COMPARE_WITH_TIMEOUT(b.team->status().text(), QStringLiteral("Team store: up to date"), syncMs);
    }

    // A change the server refuses (a name past its limit) is set aside with
    // the server's reason, with the changes of its item; the others are
    // sent.
    void refusedChangeSetAside()
    {
        HeadlessInspector a(alice, QString());
        QStringList lines;
        connect(a.team.get(), &TeamStore::logLine, this, [&lines](const QString &line) { lines << line; });
        a.record(a.store.createItem(QString(300, QLatin1Char('n')), ItemData::MeasureData), 5);
        a.record(a.store.createItem(QStringLiteral("After the refusal"), ItemData::MeasureData), 5);
        HeadlessInspector b(bob, QString());
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("After the refusal")), 5, syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().text(), QStringLiteral("Team store: up to date"), syncMs);
        QCOMPARE(lines.filter(QStringLiteral("6 changes of item")).filter(QStringLiteral("set aside")).size(), 1);
        QCOMPARE(server.value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE owner = 'alice' AND length(text) > 200")).toInt(), 0);
    }

    // Texts past the limits reach the window anyway (a server without the
    // CHECKs): they arrive cut, with a line in the message list, the window
    // answers throughout, and a name that would turn the text around it
    // arrives without its direction controls.
    void hostileTextShownSafely()
    {
        QString error;
        const QString check
            = server.value(QStringLiteral("SELECT pg_get_constraintdef(oid) FROM pg_constraint WHERE conname = 'text_lengths'"))
                  .toString();
        QVERIFY(!check.isEmpty());
        QVERIFY2(server.exec(QStringLiteral("ALTER TABLE merido_changes DROP CONSTRAINT text_lengths;"
                                            " INSERT INTO merido_changes (device, id, owner, inspector, kind, item, type, text)"
                                            " VALUES (gen_random_uuid(), 1, 'bob', 'Eve' || repeat('e', 300), 0,"
                                            " gen_random_uuid(), 1, repeat('x', 20000000)),"
                                            " (gen_random_uuid(), 1, 'bob', 'Eve', 0, gen_random_uuid(), 1,"
                                            " 'Tank ' || chr(8238) || '3 knaT' || chr(8236));"
                                            " ALTER TABLE merido_changes ADD CONSTRAINT text_lengths %1")
                                 .arg(check),
                             &error),
                 qPrintable(error));
        TeamConfig::save({alice, QString()});
        WindowDriver w;
        w.openConnected();
        // The longest pause of the window's event loop while it takes them.
        QElapsedTimer sinceTick;
        qint64 longestPause = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&] {
            longestPause = qMax(longestPause, sinceTick.restart());
        });
        sinceTick.start();
        tick.start(5);
        QAbstractItemModel *tree = w.tree()->model();
        auto eves = [tree] {
            QStringList names;
            const QModelIndex team = tree->index(tree->rowCount() - 1, 0);
            for (int row = 0; team.data().toString() == QLatin1String("Team") && row < tree->rowCount(team); ++row) {
                const QModelIndex node = tree->index(row, 0, team);
                for (int item = 0; node.data().toString().startsWith(QLatin1String("Eve")) && item < tree->rowCount(node);
                     ++item)
                    names << node.data().toString() + QLatin1Char('/') + tree->index(item, 0, node).data().toString();
            }
            names.sort();
            return names;
        };
        QTRY_COMPARE_WITH_TIMEOUT(eves().size(), 2, syncMs);
        const QString longInspector = QStringLiteral("Eve") + QString(197, QLatin1Char('e'));
        QCOMPARE(eves(), QStringList({QStringLiteral("Eve/Tank 3 knaT"), longInspector + QLatin1Char('/')
                                          + QString(200, QLatin1Char('x'))}));
        const QModelIndex team = tree->index(tree->rowCount() - 1, 0);
        QModelIndex longName;
        for (int row = 0; row < tree->rowCount(team); ++row) {
            if (tree->index(row, 0, team).data().toString() == longInspector)
                longName = tree->index(0, 0, tree->index(row, 0, team));
        }
        QElapsedTimer activating;
        activating.start();
        w.activate(longName);
        QVERIFY2(activating.elapsed() < 100, qPrintable(QString::number(activating.elapsed())));
        QTest::qWait(50);
        QVERIFY2(longestPause < 100, qPrintable(QString::number(longestPause)));
        const auto *log = w.window->findChild<QListWidget *>(QStringLiteral("listWidget"));
        QVERIFY(!log->findItems(QStringLiteral("cut to 200 characters"), Qt::MatchContains).isEmpty());
        w.closeWindow();
        TeamConfig::save({});
    }

    // What an inspector's role might try on its own, with psql: each is
    // refused by the server, and the victim's readings then all arrive,
    // exactly once.
    void hostileRowsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal");
        const QString change = QStringLiteral("INSERT INTO merido_changes (device, id, kind, item%1) VALUES");
        QTest::newRow("rows under another inspector's device")
            << change.arg(QString()) + QStringLiteral(" ($ALICE, generate_series(1, 400), 4, $ITEM)")
            << QStringLiteral("row-level security");
        QTest::newRow("taking another inspector's device")
            << QStringLiteral("INSERT INTO merido_devices (device) VALUES ($ALICE)") << QStringLiteral("duplicate key");
        QTest::newRow("a chosen order") << change.arg(QStringLiteral(", seq")) + QStringLiteral(
                                              " ($BOB, 900001, 4, $ITEM, (SELECT max(seq) + 1 FROM merido_changes))")
                                        << QStringLiteral("permission denied");
        QTest::newRow("an order far ahead")
            << change.arg(QStringLiteral(", seq")) + QStringLiteral(" ($BOB, 900002, 4, $ITEM, 9000000000000000000)")
            << QStringLiteral("permission denied");
        QTest::newRow("another inspector's name on a change")
            << change.arg(QStringLiteral(", inspector")) + QStringLiteral(" ($BOB, 900003, 1, $ITEM, 'Alice')")
            << QStringLiteral("permission denied");
        QTest::newRow("another inspector's name on an item")
            << QStringLiteral("INSERT INTO merido_items (gid, device, type, inspector)"
                              " VALUES (gen_random_uuid(), $BOB, 1, 'Alice')")
            << QStringLiteral("permission denied");
        QTest::newRow("another role as the owner")
            << change.arg(QStringLiteral(", owner")) + QStringLiteral(" ($BOB, 900004, 1, $ITEM, 'alice')")
            << QStringLiteral("permission denied");
        QTest::newRow("row-level security turned off")
            << QStringLiteral("ALTER TABLE merido_changes NO FORCE ROW LEVEL SECURITY") << QStringLiteral("owner");
        QTest::newRow("update") << QStringLiteral("UPDATE merido_changes SET value_um = 0") << QStringLiteral("permission denied");
        QTest::newRow("delete") << QStringLiteral("DELETE FROM merido_changes") << QStringLiteral("permission denied");
        QTest::newRow("truncate") << QStringLiteral("TRUNCATE merido_changes") << QStringLiteral("permission denied");
        QTest::newRow("a name of 20 MB")
            << change.arg(QStringLiteral(", text")) + QStringLiteral(" ($BOB, 900005, 1, $ITEM, repeat('x', 20000000))")
            << QStringLiteral("text_lengths");
        QTest::newRow("a note of 4,001 characters")
            << change.arg(QStringLiteral(", text")) + QStringLiteral(
                   " ($BOB, 900006, 6, $ITEM, json_build_object('notes', repeat('n', 4001))::text)")
            << QStringLiteral("text_lengths");
    }

    void hostileRowsRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        // Alice has sent from her device; Bob has an item of his own.
        if (!victim) {
            victim = std::make_unique<HeadlessInspector>(alice, QString());
            attacker = std::make_unique<HeadlessInspector>(bob, QString());
            victimItem = victim->store.createItem(QStringLiteral("Victim"), ItemData::MeasureData);
            attacker->store.createItem(QStringLiteral("Bob's own"), ItemData::MeasureData);
            victim->store.flush();
            attacker->store.flush();
        }
        HeadlessInspector &a = *victim;
        HeadlessInspector &b = *attacker;
        QString bobItem;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(bobItem = server.value(QStringLiteral("SELECT item FROM merido_changes WHERE text = 'Bob''s own'")).toString())
                 .isEmpty(),
            syncMs);
        QTRY_VERIFY_WITH_TIMEOUT(serverReadings(QStringLiteral("Victim")) == 0, syncMs);
        QTRY_VERIFY_WITH_TIMEOUT(server.value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE text = 'Victim'"))
                                     .toInt() == 1,
                                 syncMs);
        auto deviceOf = [this](const QString &role) {
            return server.value(QStringLiteral("SELECT device FROM merido_devices WHERE owner = '%1'").arg(role)).toString();
        };
        sql.replace(QLatin1String("$ALICE"), QLatin1Char('\'') + deviceOf(QStringLiteral("alice")) + QLatin1Char('\''))
            .replace(QLatin1String("$BOB"), QLatin1Char('\'') + deviceOf(QStringLiteral("bob")) + QLatin1Char('\''))
            .replace(QLatin1String("$ITEM"), QLatin1Char('\'') + bobItem + QLatin1Char('\''));
        const qint64 rows = server.value(QStringLiteral("SELECT count(*) FROM merido_changes")).toLongLong();
        const QString error = execAs(bob, sql);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QCOMPARE(server.value(QStringLiteral("SELECT count(*) FROM merido_changes")).toLongLong(), rows);

        // The last row: the victim records, and the others see every
        // reading once; the server holds them once, in its own order.
        if (QLatin1String(QTest::currentDataTag()) != QLatin1String("a note of 4,001 characters"))
            return;
        a.record(victimItem, 400, 300);
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("Victim")), 400, syncMs);
        QCOMPARE(serverReadings(QStringLiteral("Victim")), 400);
        QCOMPARE(a.team->status().text(), QStringLiteral("Team store: up to date"));
        QCOMPARE(b.teamItem(QStringLiteral("Victim"))->inspector, QStringLiteral("Alice"));
        QVERIFY(server.value(QStringLiteral("SELECT max(seq) < 1000000 FROM merido_changes")).toBool());
        victim.reset();
        attacker.reset();
    }

    // A schema made newer while a client is connected: its next push finds
    // it, sends nothing more and says so.
    void newerSchemaFoundAtPush()
    {
        HeadlessInspector a(alice, QString());
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        QString error;
        QVERIFY2(server.exec(QStringLiteral("UPDATE merido_team_info SET value = '99' WHERE name = 'schema_version'"),
                             &error),
                 qPrintable(error));
        a.record(a.store.createItem(QStringLiteral("After the schema"), ItemData::MeasureData), 50);
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::ReadOnly, syncMs);
        QVERIFY(a.team->status().text().startsWith(QStringLiteral("Team store read only: the server's schema (version 99)")));
        QCOMPARE(server.value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE item IN"
                                             " (SELECT item FROM merido_changes WHERE text = 'After the schema')"))
                     .toInt(),
                 0);
        QVERIFY(server.exec(QStringLiteral("UPDATE merido_team_info SET value = '2' WHERE name = 'schema_version'")));
    }

    // A team store of the first version, made by the first inspector's role
    // as the old recipe had it, with a row given an order of its writer's
    // choosing: an inspector's client sends nothing and says why; run as a
    // superuser, the application migrates it. The old readings are still
    // pulled, the chosen order is gone, the inspector no longer owns the
    // tables and sends again.
    void olderTablesMigrated()
    {
        QString error;
        QVERIFY2(server.exec(QStringLiteral("CREATE SCHEMA legacy; GRANT USAGE ON SCHEMA legacy TO merido_inspectors;"
                                            " GRANT CREATE ON SCHEMA legacy TO alice"),
                             &error),
                 qPrintable(error));
        const QString legacy = QStringLiteral(" options='-c search_path=legacy'");
        const QString made = execAs(
            alice + legacy,
            TeamSchema::migrationTo(1).join(QLatin1String("; "))
                + QStringLiteral("; UPDATE merido_team_info SET value = '1';"
                                 " INSERT INTO merido_items VALUES ('0f5e0000-0000-4000-8000-000000000001', 'alice',"
                                 " 'Alice', '0f5e0000-0000-4000-8000-00000000000a', 1);"
                                 " INSERT INTO merido_changes (device, id, inspector, kind, item, type, text)"
                                 " VALUES ('0f5e0000-0000-4000-8000-00000000000a', 1, 'Alice', 0,"
                                 " '0f5e0000-0000-4000-8000-000000000001', 1, 'Old tank');"
                                 " INSERT INTO merido_changes (device, id, inspector, kind, item, time_ms, value_um,"
                                 " value_mil, text_um, text_mil, over_range, unit, basis)"
                                 " SELECT '0f5e0000-0000-4000-8000-00000000000a', n, 'Alice', 4,"
                                 " '0f5e0000-0000-4000-8000-000000000001', 0, 100 + n, (100 + n) / 25.4, '1', '1', 0,"
                                 " 'um', 'Fe' FROM generate_series(2, 4) n;"
                                 " INSERT INTO merido_changes (device, id, inspector, kind, item, time_ms, value_um,"
                                 " value_mil, text_um, text_mil, over_range, unit, basis, seq)"
                                 " VALUES ('0f5e0000-0000-4000-8000-00000000000a', 5, 'Alice', 4,"
                                 " '0f5e0000-0000-4000-8000-000000000001', 0, 105, 4.1, '1', '1', 0, 'um', 'Fe',"
                                 " 9000000000000000000)"));
        QVERIFY2(made.isEmpty(), qPrintable(made));
        // Bob's item under Alice's device, as the first version let him.
        const QString forged = execAs(
            bob + legacy,
            QStringLiteral("INSERT INTO merido_items VALUES ('0f5e0000-0000-4000-8000-000000000002', 'bob', 'Bob',"
                           " '0f5e0000-0000-4000-8000-00000000000a', 1);"
                           " INSERT INTO merido_changes (device, id, inspector, kind, item, type, text)"
                           " VALUES ('0f5e0000-0000-4000-8000-00000000000a', 6, 'Bob', 0,"
                           " '0f5e0000-0000-4000-8000-000000000002', 1, 'Forged')"));
        QVERIFY2(forged.isEmpty(), qPrintable(forged));

        HeadlessInspector a(alice + legacy, QString());
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().reason, TeamStatus::Reason::OlderSchema, syncMs);
        QVERIFY(a.team->status().text().contains(QStringLiteral("(version 1) is older")));
        {
            HeadlessInspector admin(server.adminConnection() + legacy, QString());
            QTRY_COMPARE_WITH_TIMEOUT(admin.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        }
        QCOMPARE(server.value(QStringLiteral("SELECT value FROM legacy.merido_team_info")).toString(),
                 QString::number(TeamSchema::version));
        QCOMPARE(server.value(QStringLiteral("SELECT tableowner FROM pg_tables WHERE schemaname = 'legacy'"
                                             " AND tablename = 'merido_changes'"))
                     .toString(),
                 QStringLiteral("postgres"));
        QVERIFY(server.value(QStringLiteral("SELECT max(seq) < 1000 FROM legacy.merido_changes")).toBool());
        QCOMPARE(server.value(QStringLiteral("SELECT count(*) FROM legacy.merido_changes WHERE text = 'Forged'")).toInt(), 0);
        QVERIFY(execAs(alice + legacy, QStringLiteral("ALTER TABLE merido_changes NO FORCE ROW LEVEL SECURITY"))
                    .contains(QStringLiteral("owner")));
        QVERIFY(!execAs(alice + legacy, QStringLiteral("DELETE FROM merido_changes")).isEmpty());

        HeadlessInspector b(bob + legacy, QString());
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("Old tank")), 4, syncMs);
        QTRY_COMPARE_WITH_TIMEOUT(a.team->status().phase, TeamStatus::Phase::UpToDate, syncMs);
        a.record(a.store.createItem(QStringLiteral("New tank"), ItemData::MeasureData), 3);
        QTRY_COMPARE_WITH_TIMEOUT(b.teamReadings(QStringLiteral("New tank")), 3, syncMs);
        // No name given to her role in this store: shown by the role's.
        QCOMPARE(b.teamItem(QStringLiteral("New tank"))->inspector, QStringLiteral("alice"));
        QVERIFY(server.exec(QStringLiteral("DROP SCHEMA legacy CASCADE")));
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
        QVERIFY(!rename.exec(QStringLiteral("INSERT INTO merido_changes (device, id, kind, item, text)"
                                            " VALUES ((SELECT device FROM merido_devices WHERE owner = 'bob' LIMIT 1),"
                                            " 1, 1, '%1', 'Bob''s now')")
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
