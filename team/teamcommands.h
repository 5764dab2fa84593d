#pragma once

#include <QObject>

class QLabel;
class QMenu;
class QStatusBar;
class Session;
class TeamSecrets;
class TeamStore;
class TeamTree;
struct TeamConfig;

// The team store: with a server configured, the session store's changes are
// sent and the other inspectors' items appear below "Team"; the status bar
// tells the team store's state. With none, nothing of it shows.
class TeamCommands : public QObject
{
    Q_OBJECT

public:
    // "Team store…" is appended to `fileMenu`, after its own commands.
    TeamCommands(Session *session, QMenu *fileMenu, QStatusBar *statusBar);

    // (Re)starts the team store as configured.
    void start();

signals:
    void message(const QString &text);

private:
    void run(const TeamConfig &config);

    Session *session;
    QLabel *state;
    TeamTree *tree;
    TeamSecrets *secrets;
    TeamStore *store = nullptr;
};
