/*
 * Wires the team store into the main window. A File menu command edits and saves the server
 * configuration, then restarts. `start` drops any running team store and its tree items, and, when
 * a server is set and the session store is not off, asks the keychain for the password. Once
 * TeamSecrets signals ready, `run` builds the TeamStore and feeds its item changes to the tree and
 * the session.
 */
#include "teamcommands.h"

#include "teamdialog.h"
#include "teamsecrets.h"
#include "teamstore.h"
#include "teamtree.h"

#include "session/session.h"
#include "store/sessionstore.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

// Parented to the session, so it is deleted along with the session.
TeamCommands::TeamCommands(Session *session, QMenu *fileMenu, QStatusBar *statusBar)
    : QObject(session)
    , session(session)
{
    tree = new TeamTree(session->itemModel(), session->itemIcon(), this);
    state = new QLabel(statusBar);
    state->setObjectName(QStringLiteral("teamStatus"));
    state->hide();
    statusBar->addPermanentWidget(state);

    fileMenu->addSeparator();
    QAction *configure = fileMenu->addAction(tr("Team store…"));
    configure->setObjectName(QStringLiteral("actionTeamStore"));
    secrets = new TeamSecrets(this);
    connect(secrets, &TeamSecrets::ready, this, &TeamCommands::run);
    connect(secrets, &TeamSecrets::logLine, this, &TeamCommands::message);
    connect(configure, &QAction::triggered, this, [this, statusBar] {
        TeamDialog dialog(secrets->known(TeamConfig::current()), statusBar->window());
        if (dialog.exec() != QDialog::Accepted)
            return;
        TeamConfig::save(dialog.config());
        // Saved before `start` because `start` reads `TeamConfig::current()`, not the dialog's
        // result.
        secrets->keep(dialog.config().connection);
        start();
    });
}

// The other inspectors' items of an earlier server leave the tree.
void TeamCommands::start()
{
    secrets->cancel();
    delete store;
    store = nullptr;
    // Whatever the cleared tree held is released from the session, so no item of the old server
    // stays open.
    session->releaseItems(tree->clear().removed);
    const TeamConfig config = TeamConfig::current();
    SessionStore *sessionStore = session->store();
    // With the session store off there is nothing to send from, so the team store stays off too.
    const bool on = config.isSet() && sessionStore->mode() != SessionStore::Mode::Off;
    state->setVisible(on);
    sessionStore->setOutbox(on);
    if (!on)
        return;
    // The connection itself is not repeated: it may hold a password.
    if (TeamConfig::connectOptions(config.connection).isEmpty()) {
        state->setText(tr("Team store refused: the server's connection string cannot be read; "
                          "correct it in File > Team store…"));
        return;
    }
    // The outbox keeps the changes while the keychain is asked.
    state->setText(tr("Team store: waiting for the desktop's keychain"));
    secrets->fetch(config);
}

// Starts the team store once the password, if any, is known.
void TeamCommands::run(const TeamConfig &config)
{
    store = new TeamStore(config, session->store(), this);
    state->setText(store->status().text());
    connect(store, &TeamStore::statusChanged, state, &QLabel::setText);
    connect(store, &TeamStore::logLine, this, &TeamCommands::message);
    connect(store, &TeamStore::itemsChanged, this, [this](const TeamItems::Applied &applied) {
        const TeamTree::Update update = tree->update(store->items(), applied);
        // Items that left the tree are released; the active item is reloaded only when it is among
        // the changed ones.
        session->releaseItems(update.removed);
        if (update.changed.contains(session->activeItem()))
            session->refreshActiveItem();
    });
}
