// Live recording: Start, Stop, the Test action, and the road of one live
// reading into the active item and every view of it.
#include "app/widget.h"
#include "ui_widget.h"

#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "charts/updatethrottle.h"
#include "device/dmmdata.h"
#include "device/interfaces.h"
#include "items/datamodel.h"

#include <QRandomGenerator>

// Only a measurement item records live readings, so Start is offered only
// while one is active: pressing it can never record into nothing. An item
// whose stored readings could not all be read takes none.
bool Widget::canRecord() const
{
    return isGaugeOpen() && activeItem && activeItem->type() == ItemData::MeasureData
        && !unreadItems.contains(activeItem);
}

// Start and Stop always agree with running.
void Widget::updateRecordingActions()
{
    ui->actionStart->setEnabled(!running && canRecord());
    ui->actionStop->setEnabled(running);
}

void Widget::on_actionStart_triggered()
{
    if (!activeItem || activeItem->type() != ItemData::MeasureData || unreadItems.contains(activeItem))
        return;
    running = true;
    updateRecordingActions();
}

void Widget::on_actionStop_triggered()
{
    endRecording();
}

void Widget::on_actionTest_triggered()
{
    startTimer(500, Qt::CoarseTimer);
}

void Widget::timerEvent(QTimerEvent *)
{
    histogram->addValue(double(QRandomGenerator::global()->bounded(2000)));
}

void Widget::slotDmmDisplay(const DmmData *data)
{
    // A plug-in that emits no record has nothing to show.
    if (!data)
        return;
    loadPendingReadings();
    auto *reading = const_cast<DmmData *>(data);
    const QString unit = reading->unit();
    if (!running || !activeItem || activeItem->type() != ItemData::MeasureData || unreadItems.contains(activeItem)) {
        delete reading;
        return;
    }
    if (unit != activeItem->unit()) {
        activeItem->setUnit(unit);
        // Recording is on here, so refreshItemView() would skip the reload and
        // leave the earlier readings in the old unit beside the new ones. The
        // reload sets the axis titles and decimals for the new unit.
        reloadItemView();
    }
    activeItem->appendData(reading, true);
    storeReadingAppended(activeItem, reading);
    showReading(reading, ItemData::plotValueIn(reading, unit), ItemData::textIn(reading, unit));
    refreshReadouts();
}

// The table, histogram and chart take one more reading of the active item.
void Widget::showReading(DmmData *reading, double value, const QString &text)
{
    // The table paints the rows of a burst together when it scrolls to them,
    // not once for each row inserted.
    if (ui->tv->updatesEnabled())
        ui->tv->setUpdatesEnabled(false);
    dataModel->appendData(reading);
    tableScroll->request();
    histogram->addValue(value);
    const QString label = QStringLiteral("%1%2 %3").arg(text, reading->unit(), reading->basis());
    ui->chart->appendPoint(new ChartPoint(value, reading->time(), label), 0);
    if (!inspectionStale) {
        inspection.add(reading);
        inspectionRefresh->request();
    }
}
