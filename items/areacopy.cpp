/*
 * Implements "Copy to area…". The action is enabled only while the active item is Store Data
 * holding readings, and each session signal that can change this re-checks it. Running the command
 * gathers the chosen rows, the measured or imported items already read, and the job names, then
 * asks AreaCopyDialog for the destination. When a new area is asked for, it creates a Measure
 * item, then passes the rows to Session::copyReadings and warns if that fails.
 */
#include "areacopy.h"

#include "areacopydialog.h"
#include "itemdata.h"
#include "jobareas.h"

#include "device/dmmdata.h"
#include "session/session.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTableView>

#include <algorithm>

AreaCopyCommands::AreaCopyCommands(Session *session, QTableView *table)
    : QObject(table)
    , session(session)
    , table(table)
{
    copy = new QAction(QIcon(QStringLiteral(":/image/measure.png")), tr("Copy to area…"), table);
    copy->setObjectName(QStringLiteral("actionCopyToArea"));
    copy->setToolTip(tr("Copy the selected readings of Store Data into an area"));
    table->addAction(copy);
    connect(copy, &QAction::triggered, this, &AreaCopyCommands::run);
    connect(session, &Session::activeItemChanged, this, &AreaCopyCommands::updateAction);
    connect(session, &Session::activeItemReleased, this, &AreaCopyCommands::updateAction);
    connect(session, &Session::readingsReplaced, this, &AreaCopyCommands::updateAction);
    connect(session, &Session::readingAppended, this, &AreaCopyCommands::updateAction);
    updateAction();
}

// Only the gauge's memory, once it holds readings, is copied.
void AreaCopyCommands::updateAction()
{
    const ItemData *item = session->activeItem();
    copy->setEnabled(item && item->type() == ItemData::StoreData && !item->dataList().isEmpty());
}

QList<int> AreaCopyCommands::chosenRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : table->selectionModel()->selectedIndexes()) {
        // selectedIndexes gives one index per selected cell, so a row with several selected cells
        // is kept only once.
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    // With nothing selected, every row of the model is copied.
    if (rows.isEmpty()) {
        for (int row = 0; row < table->model()->rowCount(); ++row)
            rows << row;
    }
    return rows;
}

void AreaCopyCommands::run()
{
    // Checked again on run, so a trigger that arrives after the active item has changed copies
    // nothing.
    updateAction();
    if (!copy->isEnabled())
        return;
    const QList<int> rows = chosenRows();
    const QList<ItemData *> all = session->items();
    QList<ItemData *> targets;
    for (ItemData *item : all) {
        // Only measured and imported items whose readings have already been read are offered as
        // targets.
        if ((item->type() == ItemData::MeasureData || item->type() == ItemData::ImportData)
            && !session->isUnread(item))
            targets << item;
    }
    // The jobs met last in the tree are offered first.
    QStringList jobs = jobNames(all);
    std::reverse(jobs.begin(), jobs.end());
    AreaCopyDialog dialog(rows.size(), targets, jobs, nextItemName(session->items(2), QStringLiteral("Measure")), table->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    ItemData *target = dialog.target();
    if (dialog.isNewArea()) {
        // The new area takes its settings from newAreaSettings for the chosen job, and its item
        // becomes the target.
        const QModelIndex area = session->createItem(dialog.areaName(), ItemData::MeasureData,
                                                     newAreaSettings(all, dialog.job()), false);
        target = Session::itemOf(area);
    }
    // The message names the target, or no name when target is null.
    if (!session->copyReadings(rows, target))
        QMessageBox::warning(table->window(), QString(),
                             tr("The readings could not be copied: the stored readings of \"%1\" could not be read.")
                                 .arg(target ? target->name() : QString()));
}
