// The download of the simulated gauge's memory into the window, and the
// handling of one live reading when the active item is already large.
#include "app/widget.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "store/sessionstore.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"
#include "throwawayserver.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>

namespace {
const int tableTab = 0;
const int chartTab = 2;

QAction *action(Widget &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// From the Download command until the dialog has closed, the table shows
// the last reading and the session store has written it.
double downloadMs(Widget &window, int readings, int tab)
{
    qputenv("MERIDO_SIM_MEMORY", QByteArray::number(readings));
    window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(tab);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    action(window, "actionItemDownload")->trigger();
    QApplication::processEvents();
    window.findChild<SessionStore *>()->flush();
    const double ms = timer.nsecsElapsed() / 1e6;
    const int rows = window.findChild<QTableView *>(QStringLiteral("tv"))->model()->rowCount();
    if (rows != readings)
        qFatal("downloaded %d readings of %d", rows, readings);
    return ms;
}

void connectAndWarmUp(Widget &window)
{
    window.show();
    QApplication::processEvents();
    action(window, "actionConnect")->trigger();
    downloadMs(window, 1000, tableTab);
}

// Median microseconds of slotDmmDisplay with the item already holding
// `held` readings; the window repaints between readings, as Qt coalesces it.
double liveReadingUs(Widget &window, int held)
{
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("tvItems"));
    const QModelIndex measure1 = tree->model()->index(0, 0, tree->model()->index(1, 0));
    auto *item = measure1.data(TvItemModel::ItemDataRole).value<ItemData *>();
    QMetaObject::invokeMethod(&window, "itemSetToActive", Q_ARG(QModelIndex, tree->model()->index(0, 0)));
    for (int i = 0; i < held; ++i)
        item->appendData(benchReading(i), false);
    item->updateStatistics();
    QMetaObject::invokeMethod(&window, "itemSetToActive", Q_ARG(QModelIndex, measure1));
    window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(chartTab);
    action(window, "actionStart")->trigger();
    QApplication::processEvents();

    QVector<double> samples;
    for (int i = 0; i < 2000; ++i) {
        DmmData *data = benchReading(held + i);
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(&window, "slotDmmDisplay", Q_ARG(const DmmData *, data));
        samples << timer.nsecsElapsed() / 1e3;
        if (i % 20 == 0)
            QApplication::processEvents();
    }
    action(window, "actionStop")->trigger();
    return median(samples);
}

// A window keeping its session store in `folder`, or nothing when it is
// empty, connected and warmed up.
std::unique_ptr<Widget> openWindow(const QString &folder)
{
    SessionStore::setFolderProvider([folder] { return folder; });
    auto window = std::make_unique<Widget>();
    connectAndWarmUp(*window);
    return window;
}
}

int main(int argc, char *argv[])
{
    // A gauge that sends no live readings of its own during the measurement.
    qputenv("MERIDO_SIM_INTERVAL_MS", "100000000");
    QApplication app(argc, argv);
    QTemporaryDir data;
    // The downloads without and with the session store take turns, so that
    // the load of a shared machine weighs on both alike.
    QVector<double> table100k, store100k;
    {
        std::unique_ptr<Widget> window = openWindow(QString());
        const double table10k = downloadMs(*window, 10000, tableTab);
        table100k << downloadMs(*window, 100000, tableTab);
        const double chart10k = downloadMs(*window, 10000, chartTab);
        const double chart100k = downloadMs(*window, 100000, chartTab);
        printFigure("download_10k_table_ms", table10k, "ms");
        printFigure("download_100k_table_ms", table100k.first(), "ms");
        printFigure("download_10k_chart_ms", chart10k, "ms");
        printFigure("download_100k_chart_ms", chart100k, "ms");
        printFigure("download_per_reading_ratio_100k_10k_table", (table100k.first() / 1e5) / (table10k / 1e4), "x", 2);
        printFigure("download_per_reading_ratio_100k_10k_chart", (chart100k / 1e5) / (chart10k / 1e4), "x", 2);
    }
    {
        std::unique_ptr<Widget> window = openWindow(data.path());
        store100k << downloadMs(*window, 100000, tableTab);
        printFigure("live_reading_us_at_100k", liveReadingUs(*window, 100000), "us");
    }
    {
        // The same while the team store sends the download's 100,000
        // readings to a server of the benchmark's own.
        ThrowawayServer server;
        QString error;
        if (!server.start(&error))
            qFatal("no team store server: %s", qPrintable(error));
        qputenv("MERIDO_TEAM_STORE", server.adminConnection().toUtf8());
        QTemporaryDir teamData;
        std::unique_ptr<Widget> window = openWindow(teamData.path());
        downloadMs(*window, 100000, tableTab);
        printFigure("live_reading_us_at_100k_syncing", liveReadingUs(*window, 100000), "us");
        qunsetenv("MERIDO_TEAM_STORE");
    }
    for (int round = 0; round < 4; ++round) {
        table100k << downloadMs(*openWindow(QString()), 100000, tableTab);
        store100k << downloadMs(*openWindow(data.path()), 100000, tableTab);
    }
    printFigure("download_100k_store_ms", median(store100k), "ms");
    printFigure("download_100k_table_median_of_5_ms", median(table100k), "ms");
    printFigure("download_100k_store_vs_table_ratio", median(store100k) / median(table100k), "x", 2);
    return 0;
}
