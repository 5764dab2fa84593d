#pragma once

#include <QString>

// Where the team store is and who records: a libpq connection string
// ("host=… dbname=…") or URI ("postgresql://…"), and the inspector's name.
// Passwords, TLS and services are left to libpq's own files and variables.
struct TeamConfig
{
    QString connection;
    QString inspector;

    bool isSet() const { return !connection.trimmed().isEmpty(); }

    // MERIDO_TEAM_STORE and MERIDO_INSPECTOR win over what the dialog saved
    // (team.ini in the user's configuration folder);
    // with no name anywhere the account's full name, or its login, is used.
    static TeamConfig current();
    static void save(const TeamConfig &config);
    static QString accountName();

    // The connection as libpq key=value pairs, the form Qt's driver passes
    // on: a URI is taken apart, and connect_timeout is added when missing so
    // an unreachable server fails in seconds. Empty for a malformed URI.
    static QString connectOptions(const QString &connection);
};
