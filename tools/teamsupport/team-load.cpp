// Many inspectors at once against one team store: starts a PostgreSQL server
// of its own on the loopback, N headless inspectors that each record R
// readings a second into an item of their own for S seconds through the
// team store's own code, and one more that only watches. Prints the rows
// sent and stored, the latency from a reading recorded to it seen by the
// watcher, the server's CPU time, and the bytes a row takes in the table and
// in its indexes.
//
//     team-load [--clients N] [--rate R] [--seconds S]
//
// Bounded: at most 100 clients, 50 readings a second each, 600 seconds.
#include "headlessinspector.h"
#include "throwawayserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {
// CPU seconds used so far by the server's processes (the postmaster and its
// children, the connections among them).
double serverCpuSeconds(qint64 postmaster)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double seconds = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // Fields after the command, which is in parentheses and may hold blanks.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        if (pid != postmaster && fields.at(1).toLongLong() != postmaster)
            continue;
        seconds += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return seconds;
}

double percentile(QVector<double> samples, double p)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples.at(std::min<int>(samples.size() - 1, int(p * samples.size())));
}

void print(const char *name, double value, const char *unit, int decimals = 0)
{
    std::printf("%s: %s %s\n", name, qPrintable(QString::number(value, 'f', decimals)), unit);
    std::fflush(stdout);
}
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Many headless inspectors against a throwaway team store."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("clients"), QStringLiteral("Inspectors (1-100)."), QStringLiteral("N"), QStringLiteral("50")});
    parser.addOption({QStringLiteral("rate"), QStringLiteral("Readings a second each (1-50)."), QStringLiteral("R"), QStringLiteral("10")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Length of the run (1-600)."), QStringLiteral("S"), QStringLiteral("60")});
    parser.process(app);
    const int clients = std::clamp(parser.value(QStringLiteral("clients")).toInt(), 1, 100);
    const int rate = std::clamp(parser.value(QStringLiteral("rate")).toInt(), 1, 50);
    const int seconds = std::clamp(parser.value(QStringLiteral("seconds")).toInt(), 1, 600);

    ThrowawayServer server;
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "team-load: %s\n", qPrintable(error));
        return 1;
    }
    server.exec(QStringLiteral("ALTER SYSTEM SET max_connections = 250"));
    server.stop();
    if (!server.start(&error)) {
        std::fprintf(stderr, "team-load: %s\n", qPrintable(error));
        return 1;
    }
    server.addTeamRoles({QStringLiteral("inspector")}, &error);
    const QString connection = server.connection(QStringLiteral("inspector"));
    {
        // The owner's first connection makes the tables.
        HeadlessInspector owner(server.connection(QStringLiteral("merido_owner")), QString());
        QElapsedTimer waited;
        waited.start();
        while (owner.team->status().phase != TeamStatus::Phase::UpToDate && waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // The watcher notes when each reading arrives; a reading's time is when
    // it was recorded.
    HeadlessInspector watcher(connection, QStringLiteral("Watcher"));
    QVector<double> latencies;
    QHash<QString, int> seen;
    QObject::connect(watcher.team.get(), &TeamStore::itemsChanged, [&](const TeamItems::Applied &applied) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const QString &gid : applied.changed) {
            const QVector<StoredReading> &readings = watcher.team->items().item(gid).readings;
            for (int &n = seen[gid]; n < readings.size(); ++n)
                latencies << double(now - readings.at(n).time.toMSecsSinceEpoch());
        }
    });

    std::vector<std::unique_ptr<HeadlessInspector>> inspectors;
    QVector<qint64> items;
    for (int i = 0; i < clients; ++i) {
        inspectors.push_back(std::make_unique<HeadlessInspector>(connection, QStringLiteral("Inspector %1").arg(i + 1)));
        items << inspectors.back()->store.createItem(QStringLiteral("Area %1").arg(i + 1), ItemData::MeasureData);
    }
    // Every client's readings spread evenly over the second.
    qint64 sent = 0;
    QElapsedTimer run;
    const double cpuBefore = serverCpuSeconds(server.pid());
    run.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    int next = 0;
    const int perTick = std::max(1, clients * rate / 100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 due = run.elapsed() * clients * rate / 1000;
        DmmData reading;
        for (int n = 0; sent < due && n < perTick * 4; ++n, ++sent) {
            const int client = next++ % clients;
            HeadlessInspector::fill(reading, 100 + sent % 400, QDateTime::currentDateTime());
            inspectors[client]->store.appendReading(items.at(client), reading);
        }
        if (run.elapsed() >= seconds * 1000LL)
            app.quit();
    });
    tick.start(10);
    app.exec();
    tick.stop();
    for (auto &inspector : inspectors)
        inspector->store.flush();
    // Until the watcher has every reading, or a minute more.
    QElapsedTimer drain;
    drain.start();
    while (latencies.size() < sent && drain.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    const double cpu = serverCpuSeconds(server.pid()) - cpuBefore;
    const double wall = run.elapsed() / 1000.0;
    const qint64 stored = server.value(QStringLiteral("SELECT count(*) FROM merido_changes WHERE kind = 4")).toLongLong();

    // What a row costs on disk, in the table and in its indexes.
    const double rows = server.value(QStringLiteral("SELECT count(*) FROM merido_changes")).toDouble();
    const double table = server.value(QStringLiteral("SELECT pg_table_size('merido_changes')")).toDouble();
    const double indexes = server.value(QStringLiteral("SELECT pg_indexes_size('merido_changes')")).toDouble();

    print("team_load_clients", clients, "");
    print("team_load_rows_sent", sent, "rows");
    print("team_load_rows_stored", stored, "rows");
    print("team_load_rows_seen", latencies.size(), "rows");
    print("team_load_latency_p50_ms", percentile(latencies, 0.5), "ms");
    print("team_load_latency_p99_ms", percentile(latencies, 0.99), "ms");
    print("team_load_server_cpu_s", cpu, "s", 1);
    print("team_load_server_cpu_percent", 100 * cpu / wall, "%", 1);
    print("team_load_table_bytes_per_row", rows ? table / rows : 0, "B");
    print("team_load_index_bytes_per_row", rows ? indexes / rows : 0, "B");
    inspectors.clear();
    return stored == sent ? 0 : 2;
}
