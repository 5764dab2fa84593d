// The import of a full sheet: 1,048,575 readings under the header row,
// written by the workbook export, read back into an item. Each measurement
// runs in a process of its own, so that its peak memory is its own:
//   xlsx_import_1m_ms       reading the file into the item's readings
//   xlsx_import_1m_cpu_ms   the processor time of that, which a busy
//                           machine stretches less than the time it takes
//   xlsx_import_1m_peak_mb  the most memory the import held at once
//   readings_1m_mb          the memory the readings themselves hold
//   xlsx_import_1m_peak_ratio  the two against each other
//   xlsx_import_1m_window_ms   the Import command on the window as the user
//                              sees it, from the file chooser's answer to
//                              the result message, the item filled
#include "app/widget.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "reports/readingrow.h"
#include "reports/workbookreader.h"
#include "reports/workbookwriter.h"
#include "support/answerer.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {
const int fullSheet = 1048575;

// A field of /proc/self/status in MB.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void writeWorkbook(const QString &file)
{
    ItemData item(QStringLiteral("Measure1"), ItemData::MeasureData);
    // The table shows the item's unit, as the window's active item has one.
    item.setUnit(QStringLiteral("um"));
    for (int i = 0; i < fullSheet; ++i)
        item.appendData(benchReading(i), false);
    DataModel model;
    model.setItem(&item);
    model.setDataList(item.dataList());
    WorkbookWriter writer = WorkbookWriter::forReadings();
    if (!writer.write(file, model.rowCount(), ReadingRow::sheetCells(model, item.dataList())))
        qFatal("export: %s", qPrintable(writer.errorString()));
}

double cpuMs()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Child: the import, printing "ms peak_mb cpu_ms".
int import(const QString &file)
{
    const double baseline = statusMb("VmRSS:");
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    WorkbookReader reader(ReadingRow::measuredCellCount);
    if (!reader.read(file))
        qFatal("import: %s", qPrintable(reader.errorString()));
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    const SkippedRows skipped = ReadingRow::takeReadings(reader, [&item](DmmData *reading, const QVector<QVariant> &) {
        item.appendData(reading, false);
        return true;
    });
    if (skipped.count() > 0)
        qFatal("import: %s", qPrintable(skipped.text()));
    item.updateStatistics();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (item.dataList().size() != fullSheet)
        qFatal("import: %d readings", int(item.dataList().size()));
    printf("%f %f %f\n", ms, statusMb("VmHWM:") - baseline, cpuMs() - cpuBefore);
    return 0;
}

// Child: what the readings alone hold, printing "mb".
int readings()
{
    const double baseline = statusMb("VmRSS:");
    ItemData item(QStringLiteral("Import1"), ItemData::ImportData);
    for (int i = 0; i < fullSheet; ++i)
        item.appendData(benchReading(i), false);
    printf("%f\n", statusMb("VmRSS:") - baseline);
    return 0;
}

// Child: the Import command through the window, printing "ms".
int importThroughWindow(int argc, char *argv[], const QString &file)
{
    QApplication app(argc, argv);
    Widget window;
    window.show();
    QApplication::processEvents();
    Answerer answerer(QString(), file);
    window.findChild<QAction *>(QStringLiteral("actionImport"))->trigger();
    if (!answerer.message().contains(QLatin1String("successfully")))
        qFatal("import: %s", qPrintable(answerer.message()));
    printf("%f\n", answerer.elapsedMs());
    return 0;
}

// Runs this program again with the arguments, each time with a session
// store of its own, and returns the figures it printed.
QList<double> child(const QStringList &arguments)
{
    QTemporaryDir data;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(arguments.join(' ')));
    QList<double> figures;
    for (const QByteArray &field : process.readAllStandardOutput().simplified().split(' '))
        figures << field.toDouble();
    return figures;
}
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0)
        return importThroughWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == QLatin1String("--import"))
        return import(arguments.value(2));
    if (arguments.value(1) == QLatin1String("--readings"))
        return readings();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("full.xlsx"));
    writeWorkbook(file);
    QVector<double> times;
    QVector<double> peaks;
    QVector<double> cpu;
    for (int i = 0; i < 3; ++i) {
        const QList<double> figures = child({QStringLiteral("--import"), file});
        times << figures.value(0);
        peaks << figures.value(1);
        cpu << figures.value(2);
    }
    const double held = child({QStringLiteral("--readings")}).value(0);
    QVector<double> windowTimes;
    for (int i = 0; i < 3; ++i)
        windowTimes << child({QStringLiteral("--window"), file}).value(0);
    printFigure("xlsx_import_1m_ms", median(times), "ms", 0);
    printFigure("xlsx_import_1m_cpu_ms", median(cpu), "ms", 0);
    printFigure("xlsx_import_1m_peak_mb", median(peaks), "MB", 0);
    printFigure("readings_1m_mb", held, "MB", 0);
    printFigure("xlsx_import_1m_peak_ratio", median(peaks) / held, "x", 2);
    printFigure("xlsx_import_1m_window_ms", median(windowTimes), "ms", 0);
    printFigure("xlsx_1m_file_mb", QFileInfo(file).size() / 1048576.0, "MB", 1);
    return 0;
}
