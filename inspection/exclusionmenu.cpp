/*
 * Adds exclusion choices to the reading table of the session's active item. The constructor wires
 * a right-click and a Ctrl+D action to `show`. `show` builds a menu at the point, filled by
 * `addExclusion`. For a right-click it also adds the table's other actions. Each choice calls
 * `session->setExclusion` with the row and a reason, or with an empty reason to include the
 * reading again.
 */
#include "exclusionmenu.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "session/session.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QTableView>

namespace {
const char *const reasons[] = {QT_TR_NOOP("On a weld or edge"), QT_TR_NOOP("Probe misplaced"),
                               QT_TR_NOOP("Repeat reading")};
}

ExclusionMenu::ExclusionMenu(Session *session, QTableView *table)
    : QObject(table)
    , session(session)
    , table(table)
{
    // `WidgetShortcut` limits Ctrl+D to the table while it has focus.
    key = new QAction(tr("Exclude or include the reading"), table);
    key->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    key->setShortcutContext(Qt::WidgetShortcut);
    table->addAction(key);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The right-click opens at the pointer for the row under it, and the menu also lists the
    // table's commands.
    connect(table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        show(this->table->indexAt(at).row(), this->table->viewport()->mapToGlobal(at), true);
    });
    connect(key, &QAction::triggered, this, [this] {
        const QModelIndex current = this->table->currentIndex();
        const QRect cell = this->table->visualRect(current);
        // Ctrl+D has no pointer, so the menu opens at the bottom-left of the current cell.
        show(current.row(), this->table->viewport()->mapToGlobal(cell.bottomLeft()), false);
    });
}

void ExclusionMenu::show(int row, const QPoint &at, bool withTableCommands)
{
    QMenu menu(table->window());
    addExclusion(menu, row);
    if (withTableCommands) {
        for (QAction *command : table->actions()) {
            // The key action itself and any action disabled now are left out.
            if (command != key && command->isEnabled())
                menu.addAction(command);
        }
    }
    // A menu with no entries is not shown, as on a right-click below the last reading when no
    // table command is enabled.
    if (!menu.isEmpty())
        menu.exec(at);
}

// The reasons to choose from, or "Include reading" for an excluded one;
// nothing for another inspector's item, or for an item without
// requirements, whose readings all count as they always have.
void ExclusionMenu::addExclusion(QMenu &menu, int row)
{
    const ItemData *item = session->activeItem();
    // The table rows are the active item's readings, so the row must be within `dataList()`; team
    // items are never offered.
    if (!item || row < 0 || row >= item->dataList().size() || item->type() == ItemData::TeamData)
        return;
    const DmmData *reading = item->dataList().at(row);
    QWidget *window = table->window();
    if (reading->isExcluded()) {
        // Row numbers are shown 1-based, so row 0 reads "reading 1". Including a reading again is
        // offered even when the item has no requirements.
        connect(menu.addAction(tr("Include reading %1 again").arg(row + 1)), &QAction::triggered, this,
                [this, row] { session->setExclusion(row, QString()); });
    } else {
        if (!item->inspection().hasRequirements())
            return;
        menu.addSection(tr("Exclude reading %1").arg(row + 1));
        for (const char *reason : reasons) {
            connect(menu.addAction(tr(reason)), &QAction::triggered, this,
                    [this, row, reason] { session->setExclusion(row, tr(reason)); });
        }
        connect(menu.addAction(tr("Other…")), &QAction::triggered, this, [this, row, window] {
            const QString reason = QInputDialog::getText(window, tr("Exclude reading %1").arg(row + 1),
                                                         tr("Why is the reading left out?"))
                                       .simplified();
            // A cancelled dialog or an answer of only whitespace gives an empty text after
            // `simplified()` and excludes nothing.
            if (!reason.isEmpty())
                session->setExclusion(row, reason);
        });
    }
}
