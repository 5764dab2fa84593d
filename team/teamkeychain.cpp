/*
 * Stores, reads and removes the team store's secrets in the desktop keychain through QtKeychain
 * jobs under one service name, each keyed by the connection's identity. Each public call builds a
 * job and hands it to run(), which sets the key, forbids the insecure fallback, ties the answer to
 * `context` and starts the job. errorOf() turns the job's error into a translated message that is
 * empty on success.
 */
#include "teamkeychain.h"

#include "team/teamconninfo.h"

#include <QCoreApplication>

#include <qt5keychain/keychain.h>

namespace TeamKeychain {

namespace {
const char service[] = "Merido team store";
// Read by probe(): never written, so the answer is "not found" wherever
// the store works.
const char probeKey[] = "merido-keychain-probe";

QString tr(const char *text)
{
    return QCoreApplication::translate("TeamKeychain", text);
}

QString errorOf(const QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoError:
        return QString();
    case QKeychain::EntryNotFound:
        return tr("no password is remembered for this server");
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return tr("the keychain refused access");
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return tr("there is no keychain on this desktop");
    default:
        // Any other error uses QtKeychain's own text, or a generic one when that text is empty.
        return job->errorString().isEmpty() ? tr("the keychain failed") : job->errorString();
    }
}

// Starts the job; it deletes itself once it has answered.
template<typename Job, typename Answer>
void run(Job *job, const QString &key, QObject *context, Answer answer)
{
    job->setKey(key);
    // Were the keychain out of reach, QtKeychain could keep the secret in a
    // settings file instead: never.
    job->setInsecureFallback(false);
    // Because `context` is the receiver, the answer is dropped once `context` has been destroyed.
    QObject::connect(job, &QKeychain::Job::finished, context, [job, answer] { answer(job); });
    job->start();
}
}

void read(const QString &connection, QObject *context, const std::function<void(const QString &, const QString &)> &done)
{
    // The text read is passed on together with the error, so callers must look at the error first.
    run(new QKeychain::ReadPasswordJob(QLatin1String(service)), TeamConninfo::identity(connection), context,
        [done](QKeychain::ReadPasswordJob *job) { done(job->textData(), errorOf(job)); });
}

void write(const QString &connection, const QString &secrets, QObject *context, const Done &done)
{
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(service));
    job->setTextData(secrets);
    run(job, TeamConninfo::identity(connection), context,
        [done](QKeychain::WritePasswordJob *job) { done(errorOf(job)); });
}

void remove(const QString &connection, QObject *context, const Done &done)
{
    run(new QKeychain::DeletePasswordJob(QLatin1String(service)), TeamConninfo::identity(connection), context,
        [done](QKeychain::DeletePasswordJob *job) {
            // A missing entry counts as removed, so removing the same entry twice succeeds.
            done(job->error() == QKeychain::EntryNotFound ? QString() : errorOf(job));
        });
}

void probe(QObject *context, const Done &done)
{
    run(new QKeychain::ReadPasswordJob(QLatin1String(service)), QLatin1String(probeKey), context,
        [done](QKeychain::ReadPasswordJob *job) {
            // Not found means the keychain answered, so the probe succeeds. No backend or refused
            // access comes back as its own message.
            done(job->error() == QKeychain::EntryNotFound ? QString() : errorOf(job));
        });
}

}
