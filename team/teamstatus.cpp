/*
 * Builds the status bar's text from a TeamStatus and sorts libpq or server messages into reasons.
 * failure() runs a message through reasonOf() and chooses Offline for a server out of reach and
 * Refused for anything else. text() then adds the count of changes still waiting.
 */
#include "teamstatus.h"

#include <QLocale>

namespace {
// Digits are grouped, so 12345 becomes 12,345.
QString count(qint64 n)
{
    // The status bar's texts are English; so are their numbers.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(n);
}
}

QString TeamStatus::text() const
{
    // The singular is used only for exactly one; zero reads "0 changes waiting".
    const QString waitingText = waiting == 1 ? tr("1 change waiting") : tr("%1 changes waiting").arg(count(waiting));
    // Every phase but Refused returns here, while Refused goes on below to say why. Up to date
    // leaves the waiting count out, and read only shows `detail` as the server's version.
    switch (phase) {
    case Phase::Connecting:
        return tr("Team store: connecting, %1").arg(waitingText);
    case Phase::Sending:
        return tr("Team store: sending, %1").arg(waitingText);
    case Phase::UpToDate:
        return tr("Team store: up to date");
    case Phase::Offline:
        return tr("Team store offline, %1").arg(waitingText);
    case Phase::ReadOnly:
        return tr("Team store read only: the server's schema (version %1) is newer than this version of Merido "
                  "writes; %2")
            .arg(detail, waitingText);
    case Phase::Refused:
        break;
    }
    QString why;
    switch (reason) {
    case Reason::Password:
        why = tr("the server refused the user name or password");
        break;
    case Reason::Tls:
        why = tr("the encrypted (TLS) connection was refused");
        break;
    case Reason::Rights:
        why = tr("the server's role has no right to do this; ask the administrator");
        break;
    case Reason::NoTables:
        why = tr("the server has no team store tables yet; the administrator must make them by running Merido once "
                 "as the tables' owner role");
        break;
    case Reason::OlderSchema:
        why = tr("the server's schema (version %1) is older than this version of Merido writes; the administrator "
                 "must update it by running Merido once as the tables' owner role")
                  .arg(detail);
        break;
    case Reason::DeviceTaken:
        why = tr("the server holds this session store's changes from another role; ask the administrator");
        break;
    // With no known reason, the server's own words in `detail` stand as the reason.
    case Reason::None:
    case Reason::Other:
        why = detail;
        break;
    }
    return tr("Team store refused: %1; %2").arg(why, waitingText);
}

bool TeamStatus::operator==(const TeamStatus &other) const
{
    // All four fields count, so TeamStore treats a new waiting count as a change.
    return phase == other.phase && reason == other.reason && waiting == other.waiting && detail == other.detail;
}

TeamStatus TeamStatus::failure(const QString &serverMessage)
{
    TeamStatus status;
    status.reason = reasonOf(serverMessage);
    // For example, "could not connect to server" gives Reason::None and so Offline, to be tried
    // again. "permission denied for table" gives Rights and so Refused.
    status.phase = status.reason == Reason::None ? Phase::Offline : Phase::Refused;
    status.detail = serverMessage.trimmed();
    return status;
}

TeamStatus TeamStatus::refused(Reason reason, const QString &detail)
{
    TeamStatus status;
    status.phase = Phase::Refused;
    status.reason = reason;
    status.detail = detail;
    return status;
}

TeamStatus::Reason TeamStatus::reasonOf(const QString &serverMessage)
{
    // Matching is on lower-cased substrings in the order below, and the first match wins. A
    // message naming both a password failure and SSL counts as Password. One naming SSL and a
    // closed connection counts as Tls.
    const QString m = serverMessage.toLower();
    if (m.contains(QLatin1String("password authentication failed")) || m.contains(QLatin1String("no password supplied"))
        || m.contains(QLatin1String("authentication failed")))
        return Reason::Password;
    if (m.contains(QLatin1String("ssl")) || m.contains(QLatin1String("certificate")))
        return Reason::Tls;
    if (m.contains(QLatin1String("permission denied")) || m.contains(QLatin1String("row-level security")))
        return Reason::Rights;
    // The server is out of reach, shutting down or starting: tried again.
    for (const char *unreachable : {"could not connect", "connection refused", "timeout expired", "timed out",
                                    "could not translate host name", "server closed the connection",
                                    "terminating connection", "shutting down", "starting up", "no connection",
                                    "network is unreachable", "no route to host", "connection not open",
                                    "connection reset", "broken pipe", "unable to connect"}) {
        if (m.contains(QLatin1String(unreachable)))
            return Reason::None;
    }
    // Anything unmatched is Other, and text() then shows the message itself.
    return Reason::Other;
}
