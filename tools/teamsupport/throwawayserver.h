#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// A PostgreSQL server of its own for a test, a benchmark or the load tool:
// a fresh cluster in a temporary folder, listening on the loopback only, on
// a free port, with password logins over TCP. As root the server runs as
// the `postgres` account, which PostgreSQL requires. Removed when destroyed;
// a server left by an earlier run of the same program that was killed is
// stopped and removed when the next one starts.
class ThrowawayServer
{
public:
    ThrowawayServer();
    ~ThrowawayServer();

    bool start(QString *error);
    // `immediate` stops it as a crash would.
    bool stop(bool immediate = false);
    bool isRunning() const { return m_running; }

    // A libpq connection string for the role on the database "merido".
    QString connection(const QString &user, const QString &password) const;
    // The superuser's connection string.
    QString adminConnection() const { return connection(QStringLiteral("postgres"), m_adminPassword); }
    // The team store's roles as an administrator sets them up: the tables'
    // owner `merido_owner`, who may create them, and the group
    // `merido_inspectors` with a login role for each inspector. Each role's
    // password is its name followed by "-secret".
    bool addTeamRoles(const QStringList &inspectors, QString *error);
    QString connection(const QString &user) const { return connection(user, user + QStringLiteral("-secret")); }
    // Runs SQL as the superuser through a connection of its own.
    bool exec(const QString &sql, QString *error = nullptr) const;
    // The first value of the first row of the answer; invalid when none.
    QVariant value(const QString &sql) const;
    int port() const { return m_port; }
    // The server's process id, to measure its CPU time.
    qint64 pid() const;

private:
    bool run(const QStringList &command, QString *error) const;
    void removeLeftovers() const;
    QVariant query(const QString &sql, QString *error) const;

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_adminPassword;
    int m_port = 0;
    bool m_running = false;
};
