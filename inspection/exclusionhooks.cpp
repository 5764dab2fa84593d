// Excluded readings in the main window: the reading table's context menu
// and Ctrl+D set a reading of an item with requirements aside with a reason,
// or include it again; the readouts, the inspection figures, the histogram
// and the trend chart follow, and the session store keeps it.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/updatethrottle.h"
#include "device/dmmdata.h"
#include "items/datamodel.h"
#include "store/sessionstore.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

namespace {
const char *const reasons[] = {QT_TR_NOOP("On a weld or edge"), QT_TR_NOOP("Probe misplaced"),
                               QT_TR_NOOP("Repeat reading")};
}

void Widget::initExclusions()
{
    auto *key = new QAction(tr("Exclude or include the reading"), ui->tv);
    key->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    key->setShortcutContext(Qt::WidgetShortcut);
    ui->tv->addAction(key);
    ui->tv->setContextMenuPolicy(Qt::CustomContextMenu);

    // The reasons to choose from, or "Include reading" for an excluded one;
    // nothing for another inspector's item, or for an item without
    // requirements, whose readings all count as they always have.
    const auto showMenu = [this](int row, const QPoint &at) {
        if (!activeItem || row < 0 || row >= activeItem->dataList().size()
            || activeItem->type() == ItemData::TeamData)
            return;
        const DmmData *reading = activeItem->dataList().at(row);
        QMenu menu(this);
        if (reading->isExcluded()) {
            connect(menu.addAction(tr("Include reading %1 again").arg(row + 1)), &QAction::triggered, this,
                    [this, row] { setReadingExclusion(row, QString()); });
        } else {
            if (!activeItem->inspection().hasRequirements())
                return;
            menu.addSection(tr("Exclude reading %1").arg(row + 1));
            for (const char *reason : reasons) {
                connect(menu.addAction(tr(reason)), &QAction::triggered, this,
                        [this, row, reason] { setReadingExclusion(row, tr(reason)); });
            }
            connect(menu.addAction(tr("Other…")), &QAction::triggered, this, [this, row] {
                const QString reason = QInputDialog::getText(this, tr("Exclude reading %1").arg(row + 1),
                                                             tr("Why is the reading left out?"))
                                           .simplified();
                if (!reason.isEmpty())
                    setReadingExclusion(row, reason);
            });
        }
        menu.exec(at);
    };
    connect(ui->tv, &QWidget::customContextMenuRequested, this, [this, showMenu](const QPoint &at) {
        showMenu(ui->tv->indexAt(at).row(), ui->tv->viewport()->mapToGlobal(at));
    });
    connect(key, &QAction::triggered, this, [this, showMenu] {
        const QModelIndex current = ui->tv->currentIndex();
        const QRect cell = ui->tv->visualRect(current);
        showMenu(current.row(), ui->tv->viewport()->mapToGlobal(cell.bottomLeft()));
    });
}

// Excludes the active item's reading at `row` with a reason, or includes it
// again with none.
void Widget::setReadingExclusion(int row, const QString &reason)
{
    // Stored readings still being read go in front first, and the row
    // moves down by as many.
    if (row >= 0 && readingLoads.contains(activeItem)) {
        const int shown = activeItem->dataList().size();
        loadStoredReadings(activeItem, true);
        row += activeItem->dataList().size() - shown;
    }
    if (!activeItem || !activeItem->setExclusion(row, reason))
        return;
    if (sessionStore)
        storeExclusion(activeItem, row, reason);
    dataModel->readingChanged(row);
    refreshStatistics();
    if (!inspectionStale) {
        inspection.exclusionChanged(activeItem->dataList(), row);
        inspectionRefresh->request();
    }
    fillCharts();
}
