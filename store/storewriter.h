#pragma once

#include "store/storechange.h"

#include <QObject>
#include <QVector>

class QSqlDatabase;
class QSqlError;

// Writes queued changes into the session store on a thread of its own, with
// a connection of its own, so that the window goes on while a download of
// the gauge's memory is written. Every function is called on that thread.
class StoreWriter : public QObject
{
    Q_OBJECT

public:
    // A change the database refused (a value it does not take, say): it is
    // left out, and the changes after it are written.
    struct Refused
    {
        int index; // in the changes written
        QString error;
    };

    struct Result
    {
        bool ok = false;
        QString error;
        StoreIds ids; // after the changes, when they were written
        QVector<Refused> refused;
    };

    // Writes the changes in one transaction, starting from `ids`. A failed
    // write changes nothing, and the connection is opened anew for the next;
    // a change the database refuses fails only itself.
    Result write(const QString &filePath, const QVector<StoreChange> &changes, const StoreIds &ids);
    void close();

signals:
    // A write has finished; its result is ready for the store.
    void written();

private:
    struct Batch;
    bool open(const QString &filePath, QString *error);
    bool writeAll(const QVector<StoreChange> &changes, Result &result);
    bool writeOne(int index, Batch &batch, QString *error);
    bool write(const StoreChange &change, Batch &batch, QSqlError *failure);
    bool isReadingRun(int first, const Batch &batch) const;
    bool writeReadings(int first, Batch &batch, QString *error);

    QString m_connection;
};
