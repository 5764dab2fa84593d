// The team store against a PostgreSQL server the benchmark starts on the
// loopback: sending 100,000 readings from one client, and the time from a
// reading recorded by one inspector to it shown in another's item tree.
#include "headlessinspector.h"
#include "support/benchutil.h"
#include "throwawayserver.h"

#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "team/teamtree.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {
// Waits with the event loop running until `done` or `timeoutMs` passed.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool upToDate(const HeadlessInspector &inspector)
{
    return inspector.team->status().phase == TeamStatus::Phase::UpToDate;
}

// From the team store's start until the server holds every one of 100,000
// readings recorded before it (the tables exist already).
double push100kMs(const QString &connection)
{
    QTemporaryDir folder;
    {
        SessionStore store;
        store.open(folder.path());
        store.setOutbox(true);
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 item = store.createItem(QStringLiteral("Push"), 1);
        DmmData reading;
        for (int i = 0; i < 100000; ++i) {
            HeadlessInspector::fill(reading, 100 + i % 400, now);
            store.appendReading(item, reading);
        }
    }
    QElapsedTimer timer;
    timer.start();
    HeadlessInspector sender(connection, QStringLiteral("Sender"), folder.path());
    if (!waitFor([&] { return upToDate(sender) && sender.team->status().waiting == 0; }, 120000))
        qFatal("the push did not end: %s", qPrintable(sender.team->status().text()));
    return timer.nsecsElapsed() / 1e6;
}

// The other inspector's item tree as the window keeps it: the "Team" group
// follows what the team store pulls.
class TeamView
{
public:
    explicit TeamView(TeamStore *team)
        : m_tree(&m_model, QIcon())
    {
        QObject::connect(team, &TeamStore::itemsChanged, &m_tree, [this, team](const TeamItems::Applied &applied) {
            qDeleteAll(m_tree.update(team->items(), applied).removed);
        });
    }
    ~TeamView() { qDeleteAll(m_tree.clear().removed); }

    // The readings shown of the item of that name below "Team", or -1.
    int readings(const QString &name) const
    {
        const QModelIndex team = m_model.index(m_model.rowCount() - 1, 0);
        for (int inspector = 0; inspector < m_model.rowCount(team); ++inspector) {
            const QModelIndex parent = m_model.index(inspector, 0, team);
            for (int row = 0; row < m_model.rowCount(parent); ++row) {
                const auto *item = m_model.index(row, 0, parent).data(TvItemModel::ItemDataRole).value<ItemData *>();
                if (item->name() == name)
                    return item->dataList().size();
            }
        }
        return -1;
    }

private:
    TvItemModel m_model;
    TeamTree m_tree;
};

// Median of 40 readings, one every 150 ms: from a reading handed to one
// inspector's session store, as the window hands it over, until it is in
// the other inspector's "Team" group.
double latencyMs(const QString &connection)
{
    HeadlessInspector a(connection, QStringLiteral("A"));
    HeadlessInspector b(connection, QStringLiteral("B"));
    TeamView view(b.team.get());
    QObject::connect(&a.store, &SessionStore::note, [](const QString &line) { qWarning("%s", qPrintable(line)); });
    if (!waitFor([&] { return upToDate(a) && upToDate(b); }, 30000))
        qFatal("no connection");
    const qint64 item = a.store.createItem(QStringLiteral("Latency"), 1);
    QVector<double> samples;
    DmmData reading;
    for (int i = 0; i < 40; ++i) {
        QElapsedTimer timer;
        timer.start();
        HeadlessInspector::fill(reading, 200 + i, QDateTime::currentDateTime());
        a.store.appendReading(item, reading);
        if (!waitFor([&] { return view.readings(QStringLiteral("Latency")) == i + 1; }, 10000)) {
            qWarning("team_latency_ms: reading %d never reached the other inspector", i);
            return -1;
        }
        samples << timer.nsecsElapsed() / 1e6;
        waitFor([] { return false; }, 150);
    }
    return median(samples);
}
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // the item tree's icons
    ThrowawayServer server;
    QString error;
    if (!server.start(&error) || !server.addTeamRoles({QStringLiteral("inspector")}, &error))
        qFatal("no server: %s", qPrintable(error));
    const QString connection = server.connection(QStringLiteral("inspector"));
    {
        // The owner's first connection makes the tables.
        HeadlessInspector first(server.connection(QStringLiteral("merido_owner")), QString());
        if (!waitFor([&] { return upToDate(first); }, 30000))
            qFatal("no tables: %s", qPrintable(first.team->status().text()));
    }
    printFigure("team_push_100k_ms", push100kMs(connection), "ms", 0);
    const double latency = latencyMs(connection);
    if (latency >= 0)
        printFigure("team_latency_ms", latency, "ms", 0);
    return 0;
}
