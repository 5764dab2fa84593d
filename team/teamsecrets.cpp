/*
 * Keeps the secrets seen this session by connection identity. Through fetch(), it adds those
 * secrets or the keychain's to a configuration before handing it on with ready(). Only one
 * keychain read waits at a time: m_waiting is that read's context, so deleting it in cancel()
 * silences the answer.
 */
#include "teamsecrets.h"

#include "team/teamconninfo.h"
#include "team/teamkeychain.h"

void TeamSecrets::keep(const QString &connection)
{
    const QString secrets = TeamConninfo::secretsOf(connection);
    if (!secrets.isEmpty())
        m_known.insert(TeamConninfo::identity(connection), secrets);
}

TeamConfig TeamSecrets::known(const TeamConfig &config) const
{
    TeamConfig given = config;
    const QString secrets = m_known.value(TeamConninfo::identity(config.connection));
    // Secrets the connection already holds win over those kept in memory.
    if (!secrets.isEmpty() && TeamConninfo::secretsOf(config.connection).isEmpty())
        given.connection = TeamConninfo::merged(config.connection, secrets);
    return given;
}

void TeamSecrets::cancel()
{
    delete m_waiting;
}

void TeamSecrets::fetch(const TeamConfig &config)
{
    cancel();
    const TeamConfig given = known(config);
    // There is no keychain read when nothing was remembered or the secrets are already known.
    if (!given.rememberPassword || !TeamConninfo::secretsOf(given.connection).isEmpty()) {
        emit ready(given);
        return;
    }
    m_waiting = new QObject(this);
    TeamKeychain::read(config.connection, m_waiting,
                       [this, given](const QString &secrets, const QString &error) {
                           // The context is deleted later rather than at once, since this answer
                           // runs under it; m_waiting then turns null.
                           m_waiting->deleteLater();
                           if (!error.isEmpty()) {
                               emit logLine(tr("Team store: the password could not be read from the desktop's "
                                               "keychain: %1")
                                                .arg(error));
                               // On failure the configuration still goes on, only without the
                               // secret.
                               emit ready(given);
                               return;
                           }
                           TeamConfig read = given;
                           read.connection = TeamConninfo::merged(given.connection, secrets);
                           // The secrets are kept so that the next fetch for this server answers
                           // from memory.
                           keep(read.connection);
                           emit ready(read);
                       });
}
