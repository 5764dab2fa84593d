#pragma once

#include "store/storechange.h"

#include <QObject>
#include <QVector>

#include <memory>

class QSqlDatabase;
class QSqlError;
class StoreOutbox;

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
        int written = 0; // the changes committed, from the first on
        StoreIds ids;    // after the changes committed
        QVector<Refused> refused;
    };

    // Most changes one transaction holds.
    static constexpr int changesPerTransaction = 5000;

    // Writes the changes, starting from `ids`, in transactions of at most
    // changesPerTransaction. A failed transaction changes nothing, those
    // before it stay written, and the connection is opened anew for the
    // next write; a change the database refuses fails only itself.
    Result write(const QString &filePath, const QVector<StoreChange> &changes, const StoreIds &ids);
    void close();
    // Whether changes also go into the team store's outbox.
    void setOutbox(bool on) { m_outboxOn = on; }

    StoreWriter();
    ~StoreWriter() override;

signals:
    // A write has finished; its result is ready for the store.
    void written();

private:
    struct Batch;
    bool open(const QString &filePath, QString *error);
    bool writeAll(const QVector<StoreChange> &changes, Result &result);
    bool writeOne(int index, Batch &batch, QString *error);
    bool write(const StoreChange &change, Batch &batch, QSqlError *failure);
    bool writeExclusion(const StoreChange &change, qint64 id, QSqlError *failure);
    bool writeGauge(const StoreChange &change, QSqlError *failure);
    bool writeCheck(const StoreChange &change, QSqlError *failure);
    bool isReadingRun(int first, const Batch &batch) const;
    bool writeReadings(int first, Batch &batch, QString *error);

    QString m_connection;
    bool m_outboxOn = false;
    std::unique_ptr<StoreOutbox> m_outbox; // while open and m_outboxOn
};
