/*
 * Edits the team store configuration and settles the keychain before the dialog closes. The
 * constructor fills the fields from the current configuration with its secrets hidden. It probes
 * the keychain when remembering is on, or once it is switched on, and a failed probe disables
 * remembering. accept() checks the typed connection and combines it with a typed or retained
 * password into m_config. It then writes or removes keychain entries keyed by identity(), and
 * closes only when that asynchronous call reports no error. showNote, waitForKeychain and
 * keychainFailed drive the note label and the buttons in the meantime.
 */
#include "teamdialog.h"
#include "ui_teamdialog.h"

#include "team/teamconninfo.h"
#include "team/teamkeychain.h"

TeamDialog::TeamDialog(const TeamConfig &current, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TeamDialog)
    , m_current(current)
{
    ui->setupUi(this);
    ui->connection->setText(TeamConninfo::withoutSecrets(current.connection));
    ui->inspector->setText(current.inspector);
    ui->inspector->setPlaceholderText(TeamConfig::accountName());
    const bool fromEnvironment = qEnvironmentVariableIsSet("MERIDO_TEAM_STORE");
    // current() lets MERIDO_TEAM_STORE override the saved connection, so an edit made here would
    // not be used.
    ui->connection->setReadOnly(fromEnvironment);
    ui->environmentNote->setVisible(fromEnvironment);
    ui->rememberPassword->setChecked(current.rememberPassword);
    // The placeholder tells where the password will come from if the field is left empty.
    if (current.rememberPassword)
        ui->password->setPlaceholderText(tr("remembered in the desktop's keychain"));
    else if (!TeamConninfo::password(current.connection).isEmpty())
        ui->password->setPlaceholderText(tr("as typed before, until Merido closes"));
    else
        ui->password->setPlaceholderText(tr("from ~/.pgpass or PGPASSWORD, if the server asks"));
    ui->keychainNote->hide();
    // Asked only when it is to be used: a keychain may ask to be unlocked.
    if (current.rememberPassword)
        probeKeychain();
    connect(ui->rememberPassword, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            probeKeychain();
    });
}

TeamDialog::~TeamDialog()
{
    delete ui;
}

void TeamDialog::accept()
{
    const QString typed = ui->connection->text().trimmed();
    QString error;
    // An empty text parses, so it passes this check and turns the team store off.
    if (!TeamConninfo::parse(typed, nullptr, &error)) {
        showNote(tr("The server cannot be read: %1").arg(error));
        return;
    }
    // identity() lists the options in libpq's order, so "host=db dbname=jobs" and "dbname=jobs
    // host=db" count as the same server.
    const QString server = TeamConninfo::identity(typed);
    const QString before = TeamConninfo::identity(m_current.connection);
    const QString inUse = TeamConninfo::secretsOf(m_current.connection);
    // A password alone names no server: with none, the team store is off.
    QString connection = typed;
    // A typed password wins. Failing that, the secrets in use carry over only when the typed text
    // holds none and names the same server. Otherwise the typed text stands as it is.
    if (!typed.isEmpty() && !ui->password->text().isEmpty())
        connection = TeamConninfo::withPassword(typed, ui->password->text());
    else if (TeamConninfo::secretsOf(typed).isEmpty() && server == before && !inUse.isEmpty())
        connection = TeamConninfo::merged(typed, inUse);
    const bool remember = !typed.isEmpty() && ui->rememberPassword->isChecked();
    m_config = TeamConfig{connection, ui->inspector->text().trimmed(), remember};
    // With the keychain unreachable, the dialog accepts at once, and the password lives only in
    // m_config.
    if (!m_keychainReachable) {
        QDialog::accept();
        return;
    }
    const QString secrets = TeamConninfo::secretsOf(connection);
    // kept means the keychain already holds secrets for this very server.
    const bool kept = m_current.rememberPassword && server == before;
    // The write is skipped when nothing new needs keeping: remembering was already on for the same
    // server and the secrets are unchanged.
    if (remember && !secrets.isEmpty() && !(kept && secrets == inUse)) {
        waitForKeychain();
        TeamKeychain::write(server, secrets, this, [this, server, before](const QString &error) {
            if (!error.isEmpty()) {
                keychainFailed(tr("The password could not be kept in the desktop's keychain: %1").arg(error));
                return;
            }
            // After a successful write under a new server, the old server's entry is removed and
            // any error from that removal is ignored.
            if (m_current.rememberPassword && before != server)
                TeamKeychain::remove(before, this, [](const QString &) {});
            QDialog::accept();
        });
    } else if (remember && secrets.isEmpty() && !kept) {
        showNote(tr("Type the password to remember it."));
    } else if (!remember && m_current.rememberPassword) {
        waitForKeychain();
        // Turning remembering off removes the entry stored under the previous server's identity.
        TeamKeychain::remove(before, this, [this](const QString &error) {
            if (!error.isEmpty()) {
                keychainFailed(tr("The remembered password could not be removed from the desktop's keychain: %1").arg(error));
                return;
            }
            QDialog::accept();
        });
    } else {
        QDialog::accept();
    }
}

void TeamDialog::probeKeychain()
{
    TeamKeychain::probe(this, [this](const QString &error) {
        // Only the first failure acts: a success, or any failure after the first, changes nothing.
        if (error.isEmpty() || !m_keychainReachable)
            return;
        m_keychainReachable = false;
        // What was remembered stays so; a new wish cannot be met.
        if (!m_current.rememberPassword)
            ui->rememberPassword->setChecked(false);
        ui->rememberPassword->setEnabled(false);
        showNote(tr("The desktop's keychain cannot be reached (%1), so no password can be remembered: one typed "
                    "here is used until Merido closes.")
                     .arg(error));
    });
}

void TeamDialog::showNote(const QString &text)
{
    ui->keychainNote->setText(text);
    ui->keychainNote->show();
}

// The keychain may first ask the user to unlock it: the dialog stays open,
// its buttons off, until it has answered.
void TeamDialog::waitForKeychain()
{
    ui->buttonBox->setEnabled(false);
    showNote(tr("Waiting for the desktop's keychain…"));
}

void TeamDialog::keychainFailed(const QString &text)
{
    ui->buttonBox->setEnabled(true);
    showNote(text);
}
