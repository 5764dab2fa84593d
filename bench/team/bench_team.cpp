// The team store against a PostgreSQL server the benchmark starts on the
// loopback: sending 100,000 readings from one client, and the time from a
// reading recorded by one inspector to it seen by another.
#include "headlessinspector.h"
#include "support/benchutil.h"
#include "throwawayserver.h"

#include "device/dmmdata.h"

#include <QCoreApplication>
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
        DmmData reading;
        reading.setTime(QDateTime::currentDateTime());
        reading.setUnit(QStringLiteral("um"));
        reading.setBasis(QStringLiteral("Fe"));
        const qint64 item = store.createItem(QStringLiteral("Push"), 1);
        for (int i = 0; i < 100000; ++i) {
            reading.setValueUm(100 + i % 400);
            reading.setValueMil(reading.valueUm() / 25.4);
            reading.setTextUm(QString::number(reading.valueUm(), 'f', 0));
            reading.setTextMil(QString::number(reading.valueMil(), 'f', 2));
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

// Median of 40 readings, one every 150 ms: from the reading handed to one
// inspector's session store until the other's team store has it.
double latencyMs(const QString &connection)
{
    HeadlessInspector a(connection, QStringLiteral("A"));
    HeadlessInspector b(connection, QStringLiteral("B"));
    if (!waitFor([&] { return upToDate(a) && upToDate(b); }, 30000))
        qFatal("no connection");
    const qint64 item = a.store.createItem(QStringLiteral("Latency"), 1);
    QVector<double> samples;
    DmmData reading;
    reading.setUnit(QStringLiteral("um"));
    reading.setBasis(QStringLiteral("Fe"));
    for (int i = 0; i < 40; ++i) {
        reading.setTime(QDateTime::currentDateTime());
        reading.setValueUm(200 + i);
        reading.setTextUm(QString::number(200 + i));
        QElapsedTimer timer;
        timer.start();
        a.store.appendReading(item, reading);
        if (!waitFor([&] { return b.teamReadings(QStringLiteral("Latency")) == i + 1; }, 10000)) {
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
    QCoreApplication app(argc, argv);
    ThrowawayServer server;
    QString error;
    if (!server.start(&error) || !server.exec(QStringLiteral("CREATE ROLE inspector LOGIN PASSWORD 'bench';"
                                                             " GRANT CREATE ON SCHEMA public TO inspector"),
                                              &error))
        qFatal("no server: %s", qPrintable(error));
    const QString connection = server.connection(QStringLiteral("inspector"), QStringLiteral("bench"));
    {
        // The first client makes the tables.
        HeadlessInspector first(connection, QStringLiteral("First"));
        if (!waitFor([&] { return upToDate(first); }, 30000))
            qFatal("no tables: %s", qPrintable(first.team->status().text()));
    }
    printFigure("team_push_100k_ms", push100kMs(connection), "ms", 0);
    const double latency = latencyMs(connection);
    if (latency >= 0)
        printFigure("team_latency_ms", latency, "ms", 0);
    return 0;
}
