// Time from process start to the main window shown, median of repeated runs:
// with an empty session store, with a store of a million readings in 20
// items (the active item empty, then one of 50,000 readings, also until its
// readings are in the views), and an empty QMainWindow for comparison.
#include "device/dmmdata.h"
#include "store/sessionstore.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QPair>
#include <QTemporaryDir>

#include <memory>

static double startupMs(const QStringList &arguments, const QString &dataHome)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    probe.setProcessEnvironment(env);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    probe.start(QStringLiteral(STARTUP_PROBE), arguments);
    if (!probe.waitForFinished(30000))
        qFatal("the start-up probe did not finish");
    const qint64 shownUs = probe.readAllStandardOutput().trimmed().toLongLong();
    return shownUs / 1000.0 - started;
}

// A store of `items` items holding `perItem` readings each, beside the
// Store Data group's item, which holds none. Returns the ids of both kinds.
static QPair<qint64, qint64> writeStore(const QString &dataHome, int items, int perItem)
{
    SessionStore store;
    store.open(dataHome + QStringLiteral("/merido"));
    const qint64 storeData = store.createItem(QStringLiteral("Store Data"), 3);
    qint64 item = 0;
    for (int i = 0; i < items; ++i) {
        item = store.createItem(QStringLiteral("Measure%1").arg(i + 1), 1);
        for (int r = 0; r < perItem; ++r) {
            std::unique_ptr<DmmData> reading(benchReading(r));
            store.appendReading(item, *reading);
        }
        store.flush();
    }
    return {storeData, item};
}

static void setActive(const QString &dataHome, qint64 item)
{
    SessionStore store;
    store.open(dataHome + QStringLiteral("/merido"));
    store.setActiveItem(item);
}

static double medianStartupMs(const QStringList &arguments, const QString &dataHome)
{
    const int runs = 15;
    QVector<double> samples;
    startupMs(arguments, dataHome); // warm the file cache
    for (int i = 0; i < runs; ++i)
        samples << startupMs(arguments, dataHome);
    return median(samples);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir empty, full;
    const int items = 20, perItem = 50000;
    const QPair<qint64, qint64> ids = writeStore(full.path(), items, perItem);
    const qint64 bytes = QFileInfo(full.path() + QStringLiteral("/merido/session.db")).size();

    const double windowMs = medianStartupMs({}, empty.path());
    const double bareMs = medianStartupMs({QStringLiteral("bare")}, empty.path());
    // The item active at the start has its readings read right after the
    // first frame; the others wait for their first activation.
    setActive(full.path(), ids.first);
    const double storedMs = medianStartupMs({}, full.path());
    setActive(full.path(), ids.second);
    const double storedActiveMs = medianStartupMs({}, full.path());
    const double storedActiveFilledMs = medianStartupMs({QStringLiteral("filled")}, full.path());
    printFigure("startup_ms", windowMs, "ms");
    printFigure("startup_bare_qmainwindow_ms", bareMs, "ms");
    printFigure("startup_vs_bare_ratio", windowMs / bareMs, "x", 2);
    printFigure("startup_1m_store_ms", storedMs, "ms");
    printFigure("startup_1m_store_vs_empty_ratio", storedMs / windowMs, "x", 2);
    printFigure("startup_1m_store_active_50k_ms", storedActiveMs, "ms");
    printFigure("startup_1m_store_active_50k_vs_empty_ratio", storedActiveMs / windowMs, "x", 2);
    printFigure("startup_1m_store_active_50k_filled_ms", storedActiveFilledMs, "ms");
    printFigure("store_bytes_per_reading", double(bytes) / (items * perItem), "B");
    return 0;
}
