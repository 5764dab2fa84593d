/*
 * Rearranges the readout panel on each resize, layout request or font change of the panel, through
 * an event filter installed on it. sizeValue scales the live value's font first. arrange then
 * measures the side column and each row of labels, chooses a side-by-side or stacked direction for
 * each row, and widens the pane when a single label is too wide. The pane's own minimum width and
 * the value's designed point size are taken once, at construction, and neither step goes below
 * them.
 */
#include "readoutarranger.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

ReadoutArranger::ReadoutArranger(QWidget *pane, QWidget *panel, QGridLayout *grid,
                                 const QList<QBoxLayout *> &rows, const QList<QWidget *> &sideColumn,
                                 QWidget *value)
    : QObject(panel)
    , pane(pane)
    , paneMinimum(pane->minimumWidth())
    , panel(panel)
    , grid(grid)
    , rows(rows)
    , sideColumn(sideColumn)
    , value(value)
    , valuePointSize(value->font().pointSizeF())
{
    panel->installEventFilter(this);
    sizeValue();
}

void ReadoutArranger::sizeValue()
{
    QFont font = value->font();
    // As much larger than the panel's font as the designed size is than the
    // usual 9 point desktop font.
    font.setPointSizeF(std::max(valuePointSize, std::round(panel->font().pointSizeF() * valuePointSize / 9)));
    // The font is set only when it differs, so repeated events leave an unchanged value untouched.
    if (font != value->font())
        value->setFont(font);
}

bool ReadoutArranger::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
        sizeValue();
        arrange();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ReadoutArranger::arrange()
{
    int side = 0;
    for (const QWidget *label : qAsConst(sideColumn))
        side = std::max(side, label->sizeHint().width());
    const QMargins margins = grid->contentsMargins();
    // This is the room left for column 0 after the grid's side margins, one column spacing and the
    // widest side-column label.
    const int available = panel->contentsRect().width() - margins.left() - margins.right()
                          - grid->horizontalSpacing() - side;
    int widest = 0;
    for (QBoxLayout *row : qAsConst(rows)) {
        // Measured side by side whatever the present direction, so the
        // choice does not flip back and forth.
        int needed = row->spacing() * (row->count() - 1);
        for (int i = 0; i < row->count(); ++i) {
            const int width = row->itemAt(i)->sizeHint().width();
            needed += width;
            widest = std::max(widest, width);
        }
        const auto direction = needed <= available ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (row->direction() != direction)
            row->setDirection(direction);
    }
    // Example: a widest label of 180 px against 150 px available widens a 300 px pane to 330 px;
    // when every label fits, 0 lets the pane return to its own minimum.
    const int paneWidth = widest > available ? pane->width() + widest - available : 0;
    pane->setMinimumWidth(std::max(paneMinimum, paneWidth));
}
