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
    connect(configure, &QAction::triggered, this, [this] {
        TeamDialog dialog(TeamConfig::current(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        TeamConfig::save(dialog.config());
        startTeam();
    });
    startTeam();
}

// (Re)starts the team store as configured: the other inspectors' items of
// an earlier server leave the tree.
void Widget::startTeam()
{
    auto *state = ui->statusBar->findChild<QLabel *>(QStringLiteral("teamStatus"));
    delete teamStore;
    teamStore = nullptr;
    removeTeamItems(teamTree->clear().removed);
    const TeamConfig config = TeamConfig::current();
    const bool on = config.isSet() && sessionStore->mode() != SessionStore::Mode::Off;
    state->setVisible(on);
    if (!on) {
        sessionStore->setOutbox(false);
        return;
    }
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
