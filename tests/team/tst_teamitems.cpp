// The team store's plain parts: how pulled changes make the other
// inspectors' items and their nodes below "Team", how a connection is handed to libpq, and what the
// status bar says.
#include "support/testsupport.h"
#include "team/teamconfig.h"
#include "team/teamitems.h"
#include "team/teamstatus.h"
#include "team/teamtree.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"

#include <limits>

namespace {
// "C tank" creates item "tank" named "tank"; "R tank x" renames; "S tank j"
// sets settings; "A tank 12" appends a reading of 12 um, numbered 12 on its
// device; "E tank 12 why" excludes the reading numbered 12 for a reason,
// "E tank 12" includes it again, "E tank @0 why" names the first reading by
// its place, as rows of older versions do; "X tank" clears;
// "D tank" deletes. Each change is numbered in order, as the server would.
TeamChanges changes(const QStringList &script)
{
    TeamChanges result;
    for (const QString &line : script) {
        const QStringList w = line.split(QLatin1Char(' '));
        TeamChange c;
        c.seq = result.size() + 1;
        c.item = w.at(1);
        c.inspector = QStringLiteral("Bob");
        const QChar op = w.at(0).at(0);
        c.kind = op == 'C'   ? StoreChange::Create
            : op == 'R'      ? StoreChange::Rename
            : op == 'S'      ? StoreChange::Settings
            : op == 'A'      ? StoreChange::Append
            : op == 'X'      ? StoreChange::Clear
            : op == 'E'      ? StoreChange::Exclusion
                             : StoreChange::Delete;
        c.text = op == 'C' ? w.at(1) : op == 'E' ? w.value(3) : w.value(2);
        if (op == 'E' && w.at(2).startsWith(QLatin1Char('@')))
            c.type = w.at(2).mid(1).toInt();
        else if (op == 'E')
            c.readingId = w.at(2).toLongLong();
        if (op == 'A') {
            c.hasReading = w.at(2) != QLatin1String("none");
            c.reading.valueUm = w.at(2) == QLatin1String("nan") ? std::numeric_limits<double>::quiet_NaN()
                                                                 : w.at(2).toDouble();
            c.reading.valueMil = 1;
            c.readingId = w.at(2).toLongLong();
        }
        result.append(c);
    }
    return result;
}

// Each item as "name:settings:readings", an excluded reading with "!" and
// its reason, sorted.
QStringList describe(const TeamItems &items)
{
    QStringList lines;
    for (const TeamItems::Item &item : items.items()) {
        QStringList values;
        for (int i = 0; i < item.readings.size(); ++i) {
            values << QString::number(item.readings.at(i).valueUm);
            const qint64 id = item.readingIds.at(i);
            if (item.excluded.contains(id))
                values.last() += QLatin1Char('!') + item.excluded.value(id);
        }
        lines << item.name + QLatin1Char(':') + item.settings + QLatin1Char(':') + values.join(QLatin1Char(','));
    }
    lines.sort();
    return lines;
}
}

class TeamItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void conflicts_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("skipped");
        QTest::newRow("readings in order") << QStringList{"C t", "A t 10", "A t 12"} << QStringList{"t::10,12"} << 0;
        QTest::newRow("last rename wins") << QStringList{"C t", "R t a", "R t b"} << QStringList{"b::"} << 0;
        QTest::newRow("last settings win") << QStringList{"C t", "S t x", "S t y"} << QStringList{"t:y:"} << 0;
        QTest::newRow("delete wins over a later edit")
            << QStringList{"C t", "A t 1", "D t", "R t late", "A t 2"} << QStringList{} << 0;
        QTest::newRow("a create sent twice keeps the readings")
            << QStringList{"C t", "A t 1", "C t"} << QStringList{"t::1"} << 0;
        QTest::newRow("clear drops earlier readings only")
            << QStringList{"C t", "A t 1", "X t", "A t 2"} << QStringList{"t::2"} << 0;
        QTest::newRow("unknown item skipped, the pull goes on")
            << QStringList{"A u 5", "C t", "A t 1"} << QStringList{"t::1"} << 1;
        QTest::newRow("reading not a number skipped")
            << QStringList{"C t", "A t nan", "A t none", "A t 3"} << QStringList{"t::3"} << 2;
        QTest::newRow("exclusion marks a reading, which stays")
            << QStringList{"C t", "A t 10", "A t 12", "E t 12 weld"} << QStringList{"t::10,12!weld"} << 0;
        QTest::newRow("a later change includes it again")
            << QStringList{"C t", "A t 10", "E t 10 weld", "A t 12", "E t 10"} << QStringList{"t::10,12"} << 0;
        QTest::newRow("last reason wins")
            << QStringList{"C t", "A t 10", "E t 10 weld", "E t 10 edge"} << QStringList{"t::10!edge"} << 0;
        QTest::newRow("exclusion of a reading not there skipped")
            << QStringList{"C t", "A t 10", "E t 11 weld", "E t -1 weld", "A t 12"} << QStringList{"t::10,12"} << 2;
        QTest::newRow("clear drops the exclusions")
            << QStringList{"C t", "A t 10", "E t 10 weld", "X t", "A t 11"} << QStringList{"t::11"} << 0;
        QTest::newRow("a reading is named by its number, not its place")
            << QStringList{"C t", "A t 10", "X t", "A t 11", "E t 10 weld", "E t 11 edge"} << QStringList{"t::11!edge"}
            << 1;
        QTest::newRow("an older row names it by its place")
            << QStringList{"C t", "A t 10", "A t 12", "E t @1 weld", "E t @2 edge"} << QStringList{"t::10,12!weld"} << 1;
    }

    void conflicts()
    {
        QFETCH(QStringList, script);
        QFETCH(QStringList, items);
        QFETCH(int, skipped);
        TeamItems team;
        // Applied in two pulls, split anywhere, the outcome is the same.
        const TeamChanges all = changes(script);
        const int half = all.size() / 2;
        int skippedLines = team.apply(all.mid(0, half)).skipped.size();
        skippedLines += team.apply(all.mid(half)).skipped.size();
        QCOMPARE(describe(team), items);
        QCOMPARE(skippedLines, skipped);
    }

    // The Team group marks a reading excluded as it arrives, and one shown
    // before when a later change excludes or includes it; the item's
    // figures leave excluded readings out.
    void treeFollowsExclusions()
    {
        TvItemModel model;
        TeamTree tree(&model, QIcon());
        TeamItems team;
        auto pull = [&](const QStringList &script) {
            QVERIFY(tree.update(team, team.apply(changes(script))).removed.isEmpty());
        };
        auto item = [&model] {
            const QModelIndex inspector = model.index(0, 0, model.index(0, 0));
            return model.index(0, 0, inspector).data(TvItemModel::ItemDataRole).value<ItemData *>();
        };
        auto excluded = [&item] {
            QStringList reasons;
            for (const DmmData *reading : item()->dataList())
                reasons << reading->exclusionReason();
            return reasons;
        };
        pull({"C t", "A t 10", "A t 12", "A t 30", "E t 30 weld"});
        // In micrometres, as once the window makes it active.
        item()->setUnit(QStringLiteral("um"));
        item()->updateStatistics();
        QCOMPARE(excluded(), QStringList({"", "", "weld"}));
        QCOMPARE(item()->statistics()->count, 2);
        QCOMPARE(item()->statistics()->maximum, item()->formatValue(12));
        pull({"E t 30", "E t 10 edge", "A t 20"});
        QCOMPARE(excluded(), QStringList({"edge", "", "", ""}));
        QCOMPARE(item()->statistics()->count, 3);
        QCOMPARE(item()->statistics()->minimum, item()->formatValue(12));
        QCOMPARE(item()->statistics()->maximum, item()->formatValue(30));
        qDeleteAll(tree.clear().removed);
    }

    void connectOptions_data()
    {
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("options");
        QTest::newRow("key=value kept, timeout added")
            << "host=db.example port=5433 dbname=jobs user=ann" << "host=db.example port=5433 dbname=jobs user=ann connect_timeout=5";
        QTest::newRow("own timeout kept") << "host=db connect_timeout=2" << "host=db connect_timeout=2";
        QTest::newRow("uri taken apart, in libpq's order")
            << "postgresql://ann:p%40ss@db.example:5433/jobs?sslmode=verify-full"
            << "user=ann password=p@ss dbname=jobs host=db.example port=5433 sslmode=verify-full connect_timeout=5";
        QTest::newRow("uri value with a blank quoted")
            << "postgres://db/jobs?application_name=two%20words" << "dbname=jobs host=db application_name='two words' connect_timeout=5";
        QTest::newRow("uri with two hosts") << "postgresql://db1:5433,db2/jobs"
                                            << "dbname=jobs host=db1,db2 port=5433, connect_timeout=5";
        QTest::newRow("service only") << "service=site" << "service=site connect_timeout=5";
        QTest::newRow("malformed uri") << "postgresql://[::1" << "";
        QTest::newRow("malformed pairs") << "host=db port" << "";
    }

    void connectOptions()
    {
        QFETCH(QString, connection);
        QFETCH(QString, options);
        QCOMPARE(TeamConfig::connectOptions(connection), options);
    }

    void failureText_data()
    {
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<qint64>("waiting");
        QTest::addColumn<QString>("text");
        QTest::newRow("out of reach") << "connection to server at \"10.0.0.9\", port 5432 failed: Connection refused"
                                      << qint64(1204) << "Team store offline, 1,204 changes waiting";
        QTest::newRow("one waiting") << "timeout expired" << qint64(1) << "Team store offline, 1 change waiting";
        QTest::newRow("wrong password")
            << "connection to server at \"127.0.0.1\", port 5433 failed: FATAL:  password authentication failed for user \"bob\""
            << qint64(3) << "Team store refused: the server refused the user name or password; 3 changes waiting";
        QTest::newRow("tls refused") << "server does not support SSL, but SSL was required" << qint64(0)
                                     << "Team store refused: the encrypted (TLS) connection was refused; 0 changes waiting";
        QTest::newRow("no rights") << "ERROR:  permission denied for schema public" << qint64(7)
                                   << "Team store refused: the server's role has no right to do this; ask the administrator; 7 changes waiting";
        QTest::newRow("row security") << "new row violates row-level security policy for table \"merido_changes\""
                                      << qint64(2)
                                      << "Team store refused: the server's role has no right to do this; ask the administrator; 2 changes waiting";
        QTest::newRow("other cause in the server's words")
            << "FATAL:  database \"jobs\" does not exist" << qint64(0)
            << "Team store refused: FATAL:  database \"jobs\" does not exist; 0 changes waiting";
    }

    void failureText()
    {
        QFETCH(QString, serverMessage);
        QFETCH(qint64, waiting);
        QFETCH(QString, text);
        TeamStatus status = TeamStatus::failure(serverMessage);
        status.waiting = waiting;
        QCOMPARE(status.text(), text);
    }
};

MERIDO_TEST_MAIN(TeamItemsTest)
#include "tst_teamitems.moc"
