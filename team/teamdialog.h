#pragma once

#include "team/teamconfig.h"

#include <QDialog>

namespace Ui {
class TeamDialog;
}

// "Team store…": the server's connection and the inspector's name, as the
// dialog saves them. A connection set by MERIDO_TEAM_STORE is shown but
// cannot be changed here; an empty connection turns the team store off.
class TeamDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TeamDialog(const TeamConfig &current, QWidget *parent = nullptr);
    ~TeamDialog() override;

    TeamConfig config() const;

private:
    Ui::TeamDialog *ui;
};
