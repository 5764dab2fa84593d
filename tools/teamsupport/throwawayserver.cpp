/*
 * Runs a private PostgreSQL server in a temporary folder for tools and talks to it as
 * administrator. start initialises the cluster on its first call, picks a port and writes this
 * process's pid to an owner file so later runs can clear folders whose process died; later calls
 * restart the same data on the same port. Every server program goes through run, and each SQL
 * statement opens its own connection in query.
 */
#include "throwawayserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>
#include <QUuid>

#include <algorithm>

#include <cerrno>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

namespace {
// The newest installed server's programs.
QString serverBin()
{
    // Versions are sorted as numbers so that 16 follows 9; the last is the newest, and none at all
    // makes start fail.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return versions.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(versions.last());
}

int freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick an unused port, freed again when the probe goes out of scope.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool asRoot()
{
    return getuid() == 0;
}
}

namespace {
// The folders of this program's servers, each with the file `owner` naming
// the process that made it.
QString folderPrefix()
{
    return QStringLiteral("merido-pg-%1-").arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
}

ThrowawayServer::ThrowawayServer()
    : m_dir(QDir::tempPath() + QLatin1Char('/') + folderPrefix() + QStringLiteral("XXXXXX"))
    , m_bin(serverBin())
    , m_adminPassword(QUuid::createUuid().toString(QUuid::Id128))
{
}

ThrowawayServer::~ThrowawayServer()
{
    // Stops without waiting for clients, and only when the last start or stop left the server
    // running.
    if (m_running)
        stop(true);
}

// Servers of this program whose process is gone: killed before it could
// remove them.
void ThrowawayServer::removeLeftovers() const
{
    const QDir temp(QDir::tempPath());
    for (const QString &name : temp.entryList({folderPrefix() + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile owner(temp.filePath(name + QStringLiteral("/owner")));
        const qint64 pid = owner.open(QIODevice::ReadOnly) ? owner.readAll().trimmed().toLongLong() : 0;
        // A process counts as gone only when kill with signal 0 fails with ESRCH; EPERM means it
        // exists under another user, so its folder is kept.
        if (pid <= 0 || pid == QCoreApplication::applicationPid() || (kill(pid_t(pid), 0) == 0 || errno != ESRCH))
            continue;
        const QString data = temp.filePath(name + QStringLiteral("/data"));
        // A postmaster.pid means the server may still be up, so it is stopped before its files are
        // deleted.
        if (QFileInfo::exists(data + QStringLiteral("/postmaster.pid")))
            run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-m"), QStringLiteral("immediate"),
                 QStringLiteral("-w"), QStringLiteral("stop")},
                nullptr);
        QDir(temp.filePath(name)).removeRecursively();
    }
}

bool ThrowawayServer::run(const QStringList &command, QString *error) const
{
    QProcess process;
    QStringList arguments = command;
    // The first word names a program in the server's bin folder; under root it is wrapped as
    // runuser -u postgres --, since the server's programs refuse to run as root.
    QString program = m_bin + arguments.takeFirst();
    if (asRoot()) {
        arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments;
        program = QStringLiteral("runuser");
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A run that takes over 60 seconds, crashes or exits non-zero fails, and the error holds the
    // command line with its merged output.
    const bool ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (!ok && error)
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAll());
    return ok;
}

bool ThrowawayServer::start(QString *error)
{
    if (m_bin.isEmpty() || !m_dir.isValid()) {
        *error = QStringLiteral("no PostgreSQL server installed, or no temporary folder");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Only the first start initialises; a restart after stop finds the data folder and keeps the
    // port chosen then.
    if (!QFileInfo::exists(data)) {
        removeLeftovers();
        QFile owner(m_dir.filePath(QStringLiteral("owner")));
        if (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(QCoreApplication::applicationPid())) < 0) {
            *error = owner.errorString();
            return false;
        }
        owner.close();
        if (asRoot()) {
            const passwd *account = getpwnam("postgres");
            // Under root the folder is handed to postgres so that initdb, run as that account, can
            // write in it.
            if (!account || chown(QFile::encodeName(m_dir.path()).constData(), account->pw_uid, account->pw_gid) != 0) {
                *error = QStringLiteral("as root the server needs the account postgres");
                return false;
            }
        }
        const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_adminPassword.toUtf8()) < 0)
            return false;
        file.close();
        // The password file is made readable by all so initdb can read it while running as
        // postgres.
        file.setPermissions(QFile::ReadOwner | QFile::ReadOther | QFile::ReadGroup);
        if (!run({QStringLiteral("initdb"), QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth-host=scram-sha-256"),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                  QStringLiteral("--no-sync")},
                 error))
            return false;
        m_port = freePort();
    }
    // The server listens on the loopback only, keeps its socket in its own folder, and -w makes
    // pg_ctl wait until it accepts connections.
    const QString options = QStringLiteral("-c port=%1 -c listen_addresses=127.0.0.1 -c unix_socket_directories=%2")
                                .arg(m_port)
                                .arg(m_dir.path());
    m_running = run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                     m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"), options,
                     QStringLiteral("start")},
                    error);
    if (!m_running)
        return false;
    // The first start makes the database; a restart finds it.
    QString missing;
    // When this probe fails, the administrator connects to the postgres database instead and
    // creates merido there.
    if (exec(QStringLiteral("SELECT 1"), &missing))
        return true;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("merido-throwaway-create"));
    db.setConnectOptions(connection(QStringLiteral("postgres"), m_adminPassword).replace(
        QStringLiteral("dbname=merido"), QStringLiteral("dbname=postgres")));
    bool ok = db.open() && QSqlQuery(db).exec(QStringLiteral("CREATE DATABASE merido"));
    if (!ok)
        *error = db.lastError().text();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("merido-throwaway-create"));
    return ok;
}

bool ThrowawayServer::stop(bool immediate)
{
    QString error;
    const bool ok = run({QStringLiteral("pg_ctl"), QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                         QStringLiteral("-m"), immediate ? QStringLiteral("immediate") : QStringLiteral("fast"),
                         QStringLiteral("-w"), QStringLiteral("stop")},
                        &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    // A failed stop leaves m_running set, so the destructor tries again in immediate mode.
    m_running = !ok;
    return ok;
}

bool ThrowawayServer::addTeamRoles(const QStringList &inspectors, QString *error)
{
    // Inspectors share the NOLOGIN group merido_inspectors; each role's password is its name
    // followed by -secret, and all statements go in one exec.
    QString sql = QStringLiteral("CREATE ROLE merido_inspectors NOLOGIN;"
                                 " CREATE ROLE merido_owner LOGIN PASSWORD 'merido_owner-secret';"
                                 " GRANT CREATE ON SCHEMA public TO merido_owner;");
    for (const QString &inspector : inspectors)
        sql += QStringLiteral(" CREATE ROLE %1 LOGIN PASSWORD '%1-secret' IN ROLE merido_inspectors;").arg(inspector);
    return exec(sql, error);
}

QString ThrowawayServer::connection(const QString &user, const QString &password) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=merido user=%2 password=%3").arg(m_port).arg(user, password);
}

bool ThrowawayServer::exec(const QString &sql, QString *error) const
{
    // A failed statement gives an invalid QVariant; a successful one gives a list, empty when no
    // row came back.
    return query(sql, error).isValid();
}

QVariant ThrowawayServer::value(const QString &sql) const
{
    // The first column of the first row; invalid when the statement failed or returned no row.
    return query(sql, nullptr).toList().value(0);
}

// The first row of the answer, a list of its values; an invalid QVariant
// when the statement failed.
QVariant ThrowawayServer::query(const QString &sql, QString *error) const
{
    static QAtomicInt connections;
    // Each call takes a new name from the shared counter, so no two calls register the same
    // connection name.
    const QString name = QStringLiteral("merido-throwaway-%1").arg(++connections);
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setConnectOptions(adminConnection());
        QSqlQuery query(db);
        if (db.open() && query.exec(sql)) {
            QVariantList row;
            if (query.next()) {
                for (int column = 0; column < query.record().count(); ++column)
                    row << query.value(column);
            }
            result = row;
        } else if (error) {
            *error = db.isOpen() ? query.lastError().text() : db.lastError().text();
        }
        // The query and handle are ended inside the scope so removeDatabase below finds no open
        // user of the connection.
        query = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

qint64 ThrowawayServer::pid() const
{
    QFile file(m_dir.filePath(QStringLiteral("data/postmaster.pid")));
    // The first line of postmaster.pid is the postmaster's process id; 0 when the file cannot be
    // read, as when the server is not running.
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
}
