#pragma once

#include "team/teamchange.h"

#include <QString>

// The other inspectors' changes as last pulled, kept in a file beside the
// session store, so that a start without the server shows their items as
// they were and a start with it pulls only what is new. It is a copy of one
// server: it notes the connection (without its password) and the server's
// first change, its origin; a copy made through another connection is
// emptied when opened, and the caller empties it for another origin. It is
// only ever added to in the server's order, so it always holds everything up
// to its last change. Used on the sync worker's thread alone.
class TeamCopy
{
public:
    static QString fileName() { return QStringLiteral("team-copy.db"); }

    TeamCopy(const QString &folder, const QString &connectOptions);
    ~TeamCopy();

    // Opens the copy, making it when there is none; a file that is not one
    // is replaced. False, with the reason, when it cannot be used.
    bool open(QString *error);
    bool isOpen() const { return m_open; }
    void close();

    QString origin() const { return m_origin; }
    // Empties the copy for the server of that origin; empty for a server
    // without changes yet.
    bool reset(const QString &origin, QString *error);
    // Notes the origin of the server the copy's changes come from.
    bool setOrigin(const QString &origin, QString *error);
    // Up to `limit` changes after `after`, in the server's order.
    TeamChanges read(qint64 after, int limit, QString *error);
    // Adds pulled changes, all or none.
    bool add(const TeamChanges &changes, QString *error);

private:
    bool prepare(QString *error);
    bool setInfo(const QString &name, const QString &value, QString *error);

    const QString m_file;
    const QString m_connection; // the connection the copy is of, without password
    const QString m_name;       // of the database connection
    QString m_origin;
    bool m_open = false;
};
