#pragma once

#include "reports/readingrow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class DmmData;
class QThread;

// Reads the readings of a workbook on a thread of its own, so that the window
// stays responsive while a full sheet of a million rows is read, and can be
// cancelled on the way. The readings are made on that thread and handed over
// once it has finished; nothing there touches them again.
class WorkbookImport : public QObject
{
    Q_OBJECT

public:
    explicit WorkbookImport(QObject *parent = nullptr);
    // Cancels a read still running, waits for it, and deletes the readings
    // not taken.
    ~WorkbookImport() override;

    // Reads the first worksheet, or the one named `sheet`.
    void start(const QString &fileName, const QString &sheet = QString());
    void cancel();
    // How far the read has come, in thousandths; any thread may ask.
    int progress() const { return done.load(); }

    // After finished(): why the file could not be read (empty when it was,
    // or when the read was cancelled), the rows that were no reading, and
    // the readings, which the caller then owns.
    bool wasCancelled() const { return cancelled.load(); }
    QString errorString() const { return error; }
    SkippedRows skippedRows() const { return skipped; }
    // The number of each reading in the first column, in the order of the
    // readings (0 where a row has none); see ReadingRow::numberOf().
    QVector<int> numbers() const { return readingNumbers; }
    // The unit the last reading is shown in, which the item takes.
    QString shownUnit() const { return lastShownUnit; }
    QList<DmmData *> takeReadings();

signals:
    void finished();

private:
    void run(const QString &fileName, const QString &sheet);

    std::unique_ptr<QThread> thread;
    std::atomic<int> done{0};
    std::atomic<bool> cancelled{false};
    // Written by the thread, read once it has finished.
    QString error;
    SkippedRows skipped;
    QList<DmmData *> readings;
    QVector<int> readingNumbers;
    QString lastShownUnit;
};
