/*
 * Runs a WorkbookReader on a QThread of its own and turns its rows into readings there. Both
 * callbacks write progress to the atomic done, and both stop the work once cancel() has set the
 * atomic flag.
 */
#include "workbookimport.h"

#include "reports/workbookreader.h"

#include <QThread>

namespace {
// The share of the work that reading the file takes, in thousandths; the
// rest is turning its rows into readings.
const qint64 readingShare = 750;
const int rowsPerProgress = 4096;
}

WorkbookImport::WorkbookImport(QObject *parent)
    : QObject(parent)
{
}

WorkbookImport::~WorkbookImport()
{
    // The thread may still be appending readings, so it is stopped and waited for before they are
    // deleted.
    if (thread) {
        cancel();
        thread->wait();
    }
    qDeleteAll(readings);
}

void WorkbookImport::start(const QString &fileName, const QString &sheet)
{
    thread.reset(QThread::create([this, fileName, sheet] { run(fileName, sheet); }));
    connect(thread.get(), &QThread::finished, this, &WorkbookImport::finished);
    thread->start();
}

void WorkbookImport::cancel()
{
    cancelled = true;
}

QList<DmmData *> WorkbookImport::takeReadings()
{
    QList<DmmData *> taken;
    taken.swap(readings);
    return taken;
}

void WorkbookImport::run(const QString &fileName, const QString &sheet)
{
    WorkbookReader reader(ReadingRow::measuredCellCount);
    reader.setProgress([this](qint64 part, qint64 whole) {
        // Reading the file fills the first 750 thousandths: 40 of 80 parts gives 375.
        done = int(readingShare * qBound<qint64>(0, part, whole) / qMax<qint64>(1, whole));
        return !cancelled;
    });
    if (!reader.read(fileName, sheet)) {
        if (!cancelled)
            error = reader.errorString();
        return;
    }
    // At least 1, so that the division below never divides by zero.
    const qint64 rows = qMax(1, reader.rowCount());
    skipped = ReadingRow::takeReadings(reader, [this, rows](DmmData *reading, const QVector<QVariant> &row) {
        readings.append(reading);
        readingNumbers.append(ReadingRow::numberOf(row));
        lastShownUnit = ReadingRow::shownUnit(row);
        // Every 4096th reading moves the rest of the scale: 4096 readings of 8192 rows give 750 +
        // 250 × 4096 / 8192 = 875.
        if (readings.size() % rowsPerProgress == 0)
            done = int(readingShare + (1000 - readingShare) * qMin<qint64>(readings.size(), rows) / rows);
        return !cancelled;
    });
    // A cancelled import hands over no readings, not even those already made.
    if (cancelled) {
        qDeleteAll(readings);
        readings.clear();
        readingNumbers.clear();
    }
}
