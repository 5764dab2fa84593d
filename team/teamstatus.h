#pragma once

#include <QCoreApplication>
#include <QMetaType>
#include <QString>

// The state of the team store as the status bar tells it.
struct TeamStatus
{
    Q_DECLARE_TR_FUNCTIONS(TeamStatus)

public:
    enum class Phase {
        Connecting,
        Sending,
        UpToDate,
        Offline,  // the server is out of reach; retried with back-off
        Refused,  // the server answered but refused us: see `reason`
        ReadOnly  // the server's schema is newer: read, not written
    };
    // Why the server refused, each with a message of its own. NoTables and
    // OlderSchema: the tables are missing or older, and this role (an
    // inspector's) may not make or update them; DeviceTaken: the server has
    // this session store's changes from another role.
    enum class Reason { None, Password, Tls, Rights, NoTables, OlderSchema, DeviceTaken, Other };

    Phase phase = Phase::Connecting;
    Reason reason = Reason::None;
    qint64 waiting = 0; // changes not yet on the server
    QString detail;     // the server's own words, or the newer or older schema's version

    QString text() const;
    bool operator==(const TeamStatus &other) const;

    // The state after a failed connection or statement: offline when the
    // server is out of reach, otherwise refused for the reason found.
    static TeamStatus failure(const QString &serverMessage);
    // Refused for a reason of the team store's own.
    static TeamStatus refused(Reason reason, const QString &detail = QString());
    // The reason of a failed connection or statement, from libpq's or the
    // server's message; None when the server is merely out of reach.
    static Reason reasonOf(const QString &serverMessage);
};
Q_DECLARE_METATYPE(TeamStatus)
