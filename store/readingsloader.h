#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include "items/readinggauges.h"

#include <atomic>
#include <memory>

class DmmData;
class QSqlDatabase;
class QThread;

// Reads the stored readings of one item on a thread of its own, with a read
// connection of its own: in WAL mode SQLite lets it read beside the store's
// writer, and the window goes on while a million readings are read.
class ReadingsLoader : public QObject
{
    Q_OBJECT

public:
    // The readings of the item with this database id, oldest first, those
    // with an order number below belowSeq; the caller owns them. Their order
    // numbers, which name them in the store, go to *seqs when given, the
    // gauges that took them to *gauges. Stops early when *stop turns true.
    // A failure is told in *error.
    static QList<DmmData *> read(QSqlDatabase db, qint64 databaseId, qint64 belowSeq, QString *error,
                                 const std::atomic<bool> *stop = nullptr, QVector<qint64> *seqs = nullptr,
                                 ReadingGauges *gauges = nullptr);

    // Starts reading the item's readings from the store's file. Readings
    // queued for the item from now on get order numbers from belowSeq on:
    // they follow those read and are never read twice.
    ReadingsLoader(const QString &filePath, qint64 databaseId, qint64 belowSeq, QObject *parent = nullptr);
    // Stops a read still running, waits for it, and deletes the readings not
    // taken.
    ~ReadingsLoader() override;

    // Waits until the read has ended; finished() follows later all the same.
    void wait();
    // After the read: the readings, which the caller then owns, and why they
    // could not all be read (empty when they could).
    QList<DmmData *> takeReadings();
    // Their order numbers, in the same order.
    QVector<qint64> takeSeqs() { return std::move(seqs); }
    ReadingGauges takeGauges() { return std::move(gauges); }
    QString errorString() const { return error; }

signals:
    void finished();

private:
    std::unique_ptr<QThread> thread;
    std::atomic<bool> stopping{false};
    // Written by the thread, read once it has ended.
    QList<DmmData *> readings;
    QVector<qint64> seqs;
    ReadingGauges gauges;
    QString error;
};
