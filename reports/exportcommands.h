#pragma once

#include "reports/jobworkbook.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

class DMMChart;
class DmmData;
class ItemData;
class DataModel;
class Histogram;
class QTabWidget;
class QWidget;
class Session;
class WorkbookImport;
struct ReportColumn;

// Export and Import: the export dialog and its outputs (workbook, pictures of
// the histogram and the chart, PDF report, CSV), and the workbook import
// into a new item, or of a job's workbook into an item per area.
class ExportCommands : public QObject
{
    Q_OBJECT

public:
    struct Views
    {
        DataModel *model;
        Histogram *histogram;
        DMMChart *chart;
        QTabWidget *tabs;
        QWidget *tree; // takes no input while an import reads
    };
    // `sceneFile` is the window's scene picture file, offered by the dialog
    // and updated after a report.
    ExportCommands(Session *session, const Views &views, const QList<ReportColumn *> &reportColumns,
                   QString &sceneFile, QWidget *window);

    void exportChosen();
    void exportExcel();
    void exportPdf(const QString &sceneFile);
    void exportCsv();
    void importExcel();
    // Waits `ms` milliseconds while the event loop keeps running.
    static void delay(int ms);

private:
    void showEveryPage();
    void showExportResult(bool written, const QString &chosen, const QString &fileName, const QString &error);
    void importJob(const QString &fileName, const JobWorkbook::Summary &job);
    void readOnThread(WorkbookImport &import, const QString &fileName, const QString &sheet = QString());
    bool addImportedItem(const QString &name, const QList<DmmData *> &readings, const WorkbookImport &import,
                         SummarySheet &summary);
    bool saveImportedReadings(ItemData *item, const QList<DmmData *> &readings);
    void applyImportedExclusions(SummarySheet &summary, const QVector<int> &numbers);

    Session *session;
    Views views;
    const QList<ReportColumn *> &reportColumns;
    QString &sceneFile;
    QWidget *window;
};
