// Reports on large items, through the window as a user runs them: the time
// from the file chooser's answer to the result message. Workbook export and
// import of 100,000 readings (import against openpyxl reading the same file),
// the PDF report of 10,000 readings and the CSV table of a million.
#include "app/widget.h"
#include "items/itemdata.h"
#include "items/tvitemmodel.h"
#include "support/answerer.h"
#include "support/benchreadings.h"
#include "support/benchutil.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
// The Answerer starts polling before the action fires, so it can answer the dialogs the command
// opens. Any result message without "successfully" ends the benchmark. The returned time runs from
// the file chooser's answer to that message.
double run(Widget &window, const char *action, const QString &output, const QString &file)
{
    Answerer answerer(output, file);
    window.findChild<QAction *>(action)->trigger();
    if (!answerer.message().contains(QLatin1String("successfully")))
        qFatal("%s on %s: %s", action, qPrintable(file), qPrintable(answerer.message()));
    return answerer.elapsedMs();
}

// The median of three exports to a new file each time.
double medianExport(Widget &window, const QString &output, const QString &file)
{
    QVector<double> times;
    for (int i = 0; i < 3; ++i) {
        // Removing the file first means none of the three exports starts from the previous run's
        // output.
        QFile::remove(file);
        times << run(window, "actionExport", output, file);
    }
    return median(times);
}

// Measure1 with n readings, loaded into every view.
void fillMeasure1(Widget &window, int n)
{
    // Top-level row 1 holds the measure as its first child.
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("tvItems"));
    const QModelIndex live = tree->model()->index(1, 0);
    const QModelIndex measure = tree->model()->index(0, 0, live);
    auto *item = measure.data(TvItemModel::ItemDataRole).value<ItemData *>();
    item->clearData();
    for (int i = 0; i < n; ++i)
        item->appendData(benchReading(i), false);
    // Statistics are computed once, after all n readings are appended.
    item->updateStatistics();
    // Another top-level item is made active before the measure, so every call switches the active
    // item back to the measure.
    QMetaObject::invokeMethod(&window, "itemSetToActive", Q_ARG(QModelIndex, tree->model()->index(0, 0)));
    QMetaObject::invokeMethod(&window, "itemSetToActive", Q_ARG(QModelIndex, measure));
}

double openpyxlMs(const QString &file)
{
    // The script times only loading and iterating the first sheet, not the interpreter's start. It
    // prints the milliseconds and then the row count, and only the first field is read back.
    const QString script = QStringLiteral(
        "import sys, time, openpyxl\n"
        "start = time.perf_counter()\n"
        "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "rows = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))\n"
        "print((time.perf_counter() - start) * 1000, rows)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
    // The run gets two minutes. A timeout or a nonzero exit stops the benchmark with Python's
    // error output.
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        qFatal("openpyxl: %s", python.readAllStandardError().constData());
    return python.readAllStandardOutput().split(' ').value(0).toDouble();
}

int pdfPages(const QString &file)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    // If the output has no "Pages:" line, the capture is empty and toInt() gives 0.
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
        .match(QString::fromUtf8(info.readAllStandardOutput()))
        .captured(1)
        .toInt();
}
}

int main(int argc, char *argv[])
{
    // Qt's own file dialog is required, because the Answerer fills its "fileNameEdit" child.
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Widget window;
    window.show();

    const QString workbook = dir.filePath(QStringLiteral("readings.xlsx"));
    fillMeasure1(window, 100000);
    const double exportMs = medianExport(window, QStringLiteral("rbTable"), workbook);
    QVector<double> imports;
    for (int i = 0; i < 3; ++i)
        imports << run(window, "actionImport", QString(), workbook);
    const double importMs = median(imports);
    const double pythonMs = openpyxlMs(workbook);
    printFigure("xlsx_export_100k_ms", exportMs, "ms", 0);
    printFigure("xlsx_import_100k_ms", importMs, "ms", 0);
    printFigure("openpyxl_read_100k_ms", pythonMs, "ms", 0);
    // Above 1 means the import beats openpyxl. For example, 900 ms against 300 ms prints 3.00x.
    printFigure("import_vs_openpyxl_ratio", pythonMs / importMs, "x", 2);

    // fillMeasure1() clears the item first, so the PDF covers exactly 10,000 readings and the CSV
    // one million.
    fillMeasure1(window, 10000);
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    printFigure("pdf_10k_ms", medianExport(window, QStringLiteral("rbPdf"), report), "ms", 0);
    printFigure("pdf_10k_pages", pdfPages(report), "pages", 0);

    fillMeasure1(window, 1000000);
    const QString table = dir.filePath(QStringLiteral("readings.csv"));
    printFigure("csv_export_1m_ms", medianExport(window, QStringLiteral("rbCsv"), table), "ms", 0);
    return 0;
}
