#pragma once

#include "team/teamchange.h"
#include "team/teamcopy.h"
#include "team/teamstatus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QSqlDriver>
#include <QString>

class QSqlDatabase;
class QTimer;

// The team store's worker: it lives on a thread of its own, with its own
// connections to the server (Qt's PostgreSQL driver) and to the session
// store's file (read only). It pushes the session store's outbox to the
// server in batches, each one transaction that the server stores once
// however often it is sent, and pulls what other devices wrote after the
// last server sequence number seen, which it keeps in a local copy. A NOTIFY from another client's push, a
// grown outbox or a retry after back-off starts the next round.
class TeamSync : public QObject
{
    Q_OBJECT

public:
    // Changes to one push transaction, and to one page of a pull.
    static constexpr int batchSize = 2000;
    static constexpr int pullPage = 5000;

    TeamSync(const QString &connectOptions, const QString &sessionFile);
    // Deleted on the worker's thread as it ends (QThread::finished).
    ~TeamSync() override;

    // Called on the worker's thread once it runs.
    void start();

signals:
    void pulled(const TeamChanges &changes);
    // The server is not the one the changes pulled so far came from (its
    // tables were made anew, or the connection leads elsewhere): they are
    // void, and everything is pulled again.
    void restarted();
    // The server holds every outbox row up to `id`.
    void sent(qint64 id);
    // The server lacks these items (global ids) this device shared.
    void resend(const QStringList &gids);
    void statusChanged(const TeamStatus &status);
    void logLine(const QString &line);

private:
    void round();
    bool openLocal();
    bool connectServer();
    bool prepareSchema();
    int isInspector(QString *error);
    bool claimDevice();
    int serverSchemaVersion(QString *error);
    bool migrate(int from, QString *error);
    bool push();
    bool pushBatch(const TeamChanges &batch, QString *error);
    bool beginPush(QString *error);
    bool insert(const TeamChanges &changes, QString *error);
    bool pushOneByOne(const TeamChanges &batch, QString *error);
    bool resendLostItems();
    static QString row(const QSqlDriver *driver, const QString &device, const TeamChange &change);
    bool pull();
    void loadCopy();
    bool checkOrigin();
    QString serverOrigin(QString *error);
    void keep(const TeamChanges &changes);
    void copyFailed(const QString &error);
    TeamChanges readOutbox(qint64 after, qint64 *lastRow);
    qint64 countWaiting();
    void checkOutbox();
    void notified(const QString &name, QSqlDriver::NotificationSource source);
    void fail(const QString &message);
    void failWith(const TeamStatus &status);
    void refuse(const TeamStatus &status);
    void tell(const TeamStatus &status);
    int nextBackoff();
    void disconnectServer();
    void report(TeamStatus::Phase phase);

    const QString m_options;
    const QString m_sessionFile;
    QString m_server; // connection names
    QString m_local;
    QString m_device;
    bool m_connected = false;
    // Why this client's changes are not sent while connected: a newer
    // schema (ReadOnly), or a refusal; Connecting while there is none.
    TeamStatus m_refusal;
    bool m_schemaChanged = false; // found by a push
    qint64 m_sentUpTo = -1; // unknown until the server was asked
    qint64 m_lastOutboxRow = 0;
    qint64 m_lastSeq = 0;
    TeamCopy m_copy;
    // Items sent again: their outbox rows before their Create are skipped.
    QSet<QString> m_resending;
    QString m_origin; // the server's first change, see checkOrigin()
    int m_backoffMs = 0;
    TeamStatus m_status;
    QTimer *m_retry = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_soon = nullptr;
    QElapsedTimer m_sinceRound;
};
