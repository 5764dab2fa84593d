#pragma once

#include "team/teamconfig.h"
#include "team/teamitems.h"
#include "team/teamstatus.h"

#include <QObject>

class QThread;
class SessionStore;
class TeamSync;

// The team store as the window sees it: it runs the worker on a thread of
// its own, keeps the other inspectors' items as pulled (those of earlier
// sessions come first, from the worker's local copy), and tells what
// changed. Nothing here waits for the network.
class TeamStore : public QObject
{
    Q_OBJECT

public:
    // Turns the session store's outbox on and sends it; what the server has
    // taken is then dropped from the outbox. The store must be open and
    // outlive this.
    TeamStore(const TeamConfig &config, SessionStore *store, QObject *parent = nullptr);
    // Stops the worker; one still waiting for the server is left to end on
    // its own rather than holding up the window.
    ~TeamStore() override;

    const TeamItems &items() const { return m_items; }
    const TeamStatus &status() const { return m_status; }
    const TeamConfig &config() const { return m_config; }

signals:
    void itemsChanged(const TeamItems::Applied &applied);
    void statusChanged(const QString &text);
    // A line for the message log: a failure's details, a skipped row.
    void logLine(const QString &line);

private:
    void take(const TeamChanges &changes);
    void forget();
    void takeStatus(const TeamStatus &status);

    TeamConfig m_config;
    TeamItems m_items;
    TeamStatus m_status;
    QThread *m_thread = nullptr;
    TeamSync *m_sync = nullptr;
};
