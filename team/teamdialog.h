#pragma once

#include "team/teamconfig.h"

#include <QDialog>

namespace Ui {
class TeamDialog;
}

// "Team store…": the server's connection, the inspector's name and the
// password, as the dialog saves them. A connection set by MERIDO_TEAM_STORE
// is shown but cannot be changed here; an empty connection turns the team
// store off. The connection is shown without its secrets; a password typed
// here is kept in the desktop's keychain when it is to be remembered, which
// is done, or undone, before the dialog closes.
class TeamDialog : public QDialog
{
    Q_OBJECT

public:
    // `current` with the secrets in use: an empty password field keeps them.
    explicit TeamDialog(const TeamConfig &current, QWidget *parent = nullptr);
    ~TeamDialog() override;

    // As accepted, the connection with its secrets.
    TeamConfig config() const { return m_config; }

    void accept() override;

private:
    void probeKeychain();
    void showNote(const QString &text);
    void waitForKeychain();
    void keychainFailed(const QString &text);

    Ui::TeamDialog *ui;
    const TeamConfig m_current;
    TeamConfig m_config;
    bool m_keychainReachable = true; // until it is found otherwise
};
