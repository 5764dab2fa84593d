#pragma once

#include <QString>

// Where the team store is and who records: a libpq connection string
// ("host=… dbname=…") or URI ("postgresql://…"), and the inspector's name.
// The connection may hold a password in memory (typed into the dialog, read
// from the desktop's keychain, or given in MERIDO_TEAM_STORE); it is never
// saved with it. Without one, libpq's own files and variables give it.
struct TeamConfig
{
    QString connection;
    QString inspector;
    // The password is kept in the desktop's keychain, under the connection
    // without it.
    bool rememberPassword = false;

    bool isSet() const { return !connection.trimmed().isEmpty(); }

    // MERIDO_TEAM_STORE and MERIDO_INSPECTOR win over what the dialog saved
    // (team.ini in the user's configuration folder);
    // with no name anywhere the account's full name, or its login, is used.
    static TeamConfig current();
    // Saves the connection without its secrets, in a file only its owner
    // may read.
    static void save(const TeamConfig &config);
    static QString accountName();

    // The connection as libpq key=value pairs, the form Qt's driver passes
    // on: a URI is taken apart, and connect_timeout is added when missing so
    // an unreachable server fails in seconds. Empty when libpq cannot read
    // the connection.
    static QString connectOptions(const QString &connection);
};
