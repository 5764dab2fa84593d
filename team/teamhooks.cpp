// The main window's side of the team store: with a server configured, the
// session store's changes are sent and the other inspectors' items appear
// below "Team"; the status bar tells the team store's state. With none,
// nothing here shows.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "items/datamodel.h"
#include "store/sessionstore.h"
#include "team/teamdialog.h"
#include "team/teamsecrets.h"
#include "team/teamstore.h"
#include "team/teamtree.h"

#include <QLabel>
#include <QMenu>

void Widget::initTeam()
{
    teamTree = new TeamTree(itemModel, itemIcon, this);
    auto *state = new QLabel(this);
    state->setObjectName(QStringLiteral("teamStatus"));
    state->hide();
    ui->statusBar->addPermanentWidget(state);

    // Appended to the File menu, after its own commands.
    QMenu *fileMenu = ui->menuBar->actions().value(0)->menu();
    fileMenu->addSeparator();
    QAction *configure = fileMenu->addAction(tr("Team store…"));
    configure->setObjectName(QStringLiteral("actionTeamStore"));
    teamSecrets = new TeamSecrets(this);
    connect(teamSecrets, &TeamSecrets::ready, this, &Widget::runTeam);
    connect(teamSecrets, &TeamSecrets::logLine, this, &Widget::slotMessage);
    connect(configure, &QAction::triggered, this, [this] {
        TeamDialog dialog(teamSecrets->known(TeamConfig::current()), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        TeamConfig::save(dialog.config());
        teamSecrets->keep(dialog.config().connection);
        startTeam();
    });
    startTeam();
}

// (Re)starts the team store as configured: the other inspectors' items of
// an earlier server leave the tree.
void Widget::startTeam()
{
    auto *state = ui->statusBar->findChild<QLabel *>(QStringLiteral("teamStatus"));
    teamSecrets->cancel();
    delete teamStore;
    teamStore = nullptr;
    removeTeamItems(teamTree->clear().removed);
    const TeamConfig config = TeamConfig::current();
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
    teamSecrets->fetch(config);
}

// Starts the team store once the password, if any, is known.
void Widget::runTeam(const TeamConfig &config)
{
    auto *state = ui->statusBar->findChild<QLabel *>(QStringLiteral("teamStatus"));
    teamStore = new TeamStore(config, sessionStore, this);
    state->setText(teamStore->status().text());
    connect(teamStore, &TeamStore::statusChanged, state, &QLabel::setText);
    connect(teamStore, &TeamStore::logLine, this, &Widget::slotMessage);
    connect(teamStore, &TeamStore::itemsChanged, this, [this](const TeamItems::Applied &applied) {
        const TeamTree::Update update = teamTree->update(teamStore->items(), applied);
        removeTeamItems(update.removed);
        if (update.changed.contains(activeItem))
            refreshItemView();
    });
}

// Items another inspector deleted, or of a server no longer used: the
// window lets go of them as of a deleted item.
void Widget::removeTeamItems(const QList<ItemData *> &items)
{
    if (items.contains(activeItem)) {
        dataModel->clearData();
        histogram->clearValues();
        ui->chart->clearPoints();
        activeItem = nullptr;
        dataModel->setItem(nullptr);
        endRecording();
        refreshReadouts();
        reloadInspection();
    }
    qDeleteAll(items);
}
