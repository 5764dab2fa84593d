#include "teamdialog.h"
#include "ui_teamdialog.h"

TeamDialog::TeamDialog(const TeamConfig &current, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TeamDialog)
{
    ui->setupUi(this);
    ui->connection->setText(current.connection);
    ui->inspector->setText(current.inspector);
    ui->inspector->setPlaceholderText(TeamConfig::accountName());
    const bool fromEnvironment = qEnvironmentVariableIsSet("MERIDO_TEAM_STORE");
    ui->connection->setReadOnly(fromEnvironment);
    ui->environmentNote->setVisible(fromEnvironment);
}

TeamDialog::~TeamDialog()
{
    delete ui;
}

TeamConfig TeamDialog::config() const
{
    return TeamConfig{ui->connection->text().trimmed(), ui->inspector->text().trimmed()};
}
