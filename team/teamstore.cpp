/*
 * Runs TeamSync on a thread of its own and carries its signals back. Pulled changes go into
 * TeamItems, a restart makes it forget them, and status goes into the status bar's text. Sent and
 * resend requests go straight to the SessionStore. The worker starts when the thread does and is
 * deleted when the thread ends.
 */
#include "teamstore.h"

#include "store/sessionstore.h"
#include "team/teamsync.h"

#include <QThread>

namespace {
const unsigned long stopWaitMs = 500;
}

TeamStore::TeamStore(const TeamConfig &config, SessionStore *store, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_thread(new QThread)
    , m_sync(new TeamSync(TeamConfig::connectOptions(config.connection), store->filePath()))
{
    store->setOutbox(true);
    // These types cross threads in queued signals, so they must be registered.
    qRegisterMetaType<TeamChanges>();
    qRegisterMetaType<TeamStatus>();
    m_thread->setObjectName(QStringLiteral("merido-team-sync"));
    m_sync->moveToThread(m_thread);
    connect(m_sync, &TeamSync::pulled, this, &TeamStore::take);
    connect(m_sync, &TeamSync::restarted, this, &TeamStore::forget);
    connect(m_sync, &TeamSync::statusChanged, this, &TeamStore::takeStatus);
    connect(m_sync, &TeamSync::sent, store, &SessionStore::dropSent);
    connect(m_sync, &TeamSync::resend, store, &SessionStore::resendItems);
    connect(m_sync, &TeamSync::logLine, this, &TeamStore::logLine);
    connect(m_thread, &QThread::started, m_sync, &TeamSync::start);
    connect(m_thread, &QThread::finished, m_sync, &QObject::deleteLater);
    m_thread->start();
}

TeamStore::~TeamStore()
{
    // Nothing more reaches this object while it is being destroyed.
    m_sync->disconnect(this);
    m_thread->requestInterruption();
    m_thread->quit();
    // Waits at most 500 ms. A thread still busy after that deletes itself once it finishes.
    if (m_thread->wait(stopWaitMs)) {
        delete m_thread;
        return;
    }
    QThread *thread = m_thread;
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

void TeamStore::take(const TeamChanges &changes)
{
    const TeamItems::Applied applied = m_items.apply(changes);
    for (const QString &line : applied.skipped)
        emit logLine(tr("Team store: %1").arg(line));
    // Only changed or deleted items emit. A pull that brings only skips or exclusions emits
    // nothing.
    if (!applied.changed.isEmpty() || !applied.deleted.isEmpty())
        emit itemsChanged(applied);
}

// Every item pulled so far leaves; they come again as pulled anew.
void TeamStore::forget()
{
    TeamItems::Applied applied;
    for (auto it = m_items.items().cbegin(); it != m_items.items().cend(); ++it)
        applied.deleted.insert(it.key());
    m_items = TeamItems();
    if (!applied.deleted.isEmpty())
        emit itemsChanged(applied);
}

void TeamStore::takeStatus(const TeamStatus &status)
{
    if (status == m_status)
        return;
    const QString before = m_status.text();
    m_status = status;
    // A status with the same text is stored but not shown again. For example, up to date with 3 or
    // 5 changes waiting reads the same.
    if (status.text() != before)
        emit statusChanged(status.text());
}
