#pragma once

#include "team/teamconfig.h"

#include <QHash>
#include <QObject>
#include <QPointer>

// The team store's secrets as the window holds them: those typed into the
// dialog are kept in memory until Merido closes, those the user asked to
// remember are read from the desktop's keychain. None is written to a file.
class TeamSecrets : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Keeps the secrets the connection holds, for this session.
    void keep(const QString &connection);
    // The configuration with the secrets known this session.
    TeamConfig known(const TeamConfig &config) const;
    // Gives the configuration back with its secrets (signal ready): at once
    // when they are known this session or none were remembered, else once
    // the keychain has answered. A later call replaces one still waiting.
    void fetch(const TeamConfig &config);
    // Drops a keychain read still waiting: it gives nothing.
    void cancel();

signals:
    void ready(const TeamConfig &config);
    // Why a remembered password could not be read.
    void logLine(const QString &line);

private:
    QHash<QString, QString> m_known; // by the connection's identity
    QPointer<QObject> m_waiting;     // the read still waiting, if any
};
