#include "readingviews.h"

#include "charts/chartpoint.h"
#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "charts/updatethrottle.h"
#include "device/dmmdata.h"
#include "items/datamodel.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "widgets/busynotice.h"

#include <QLabel>
#include <QTableView>

#include <optional>

namespace {
// Items this large take long enough to show that the window says so.
const int manyReadings = 100000;
}

ReadingViews::ReadingViews(Session *session, DataModel *model, QTableView *table, Histogram *histogram,
                           DMMChart *chart, const Readouts &readouts, QStatusBar *statusBar, QObject *parent)
    : QObject(parent)
    , session(session)
    , model(model)
    , table(table)
    , histogram(histogram)
    , chart(chart)
    , readouts(readouts)
    , statusBar(statusBar)
{
    tableScroll = new UpdateThrottle(40, [this] {
        this->table->setUpdatesEnabled(true);
        this->table->scrollToBottom();
    }, this);
    connect(session, &Session::activeItemChanged, this, &ReadingViews::showItem);
    connect(session, &Session::activeItemReleased, this, &ReadingViews::clear);
    connect(session, &Session::readingsReplaced, this, &ReadingViews::reload);
    connect(session, &Session::readingAppended, this, &ReadingViews::showReading);
    connect(session, &Session::readingChanged, this, [this](int row) {
        this->model->readingChanged(row);
        refreshStatistics();
        fillCharts();
    });
}

// Filling the views with a large item holds the window for a moment: it
// says so.
void ReadingViews::showItem(ItemData *item)
{
    std::optional<BusyNotice> busy;
    if (item->dataList().size() >= manyReadings)
        busy.emplace(statusBar, tr("Showing the %1 readings of %2...").arg(item->dataList().size()).arg(item->name()));
    model->setItem(item);
    refresh();
}

void ReadingViews::clear()
{
    model->clearData();
    histogram->clearValues();
    chart->clearPoints();
    model->setItem(nullptr);
    refreshReadouts();
}

void ReadingViews::refresh()
{
    if (session->isRecording() || !session->activeItem())
        return;
    reload();
}

// Every view of the active item emptied and filled again from the item, in
// the item's unit.
void ReadingViews::reload()
{
    ItemData *item = session->activeItem();
    if (!item)
        return;
    model->clearData();
    model->setDataList(item->dataList());
    table->scrollToBottom();
    fillCharts();

    // Activation sets the unit without a recount: statistics taken in the
    // old unit are taken again. An item never counted keeps its "0" texts.
    if (item->statistics()->count > 0)
        item->updateStatistics();
    refreshReadouts();
}

// The table, histogram and chart take one more reading of the active item;
// a live reading shows in the large readouts too.
void ReadingViews::showReading(DmmData *reading)
{
    const ItemData *item = session->activeItem();
    const QString unit = item->unit();
    const bool stored = item->type() == ItemData::StoreData;
    const double value = ItemData::plotValueIn(reading, unit);
    const QString text = ItemData::textIn(reading, unit);
    // The table paints the rows of a burst together when it scrolls to them,
    // not once for each row inserted.
    if (table->updatesEnabled())
        table->setUpdatesEnabled(false);
    model->appendData(reading);
    tableScroll->request();
    histogram->addValue(value);
    const QString label = QStringLiteral("%1%2 %3").arg(text, reading->unit(), reading->basis());
    chart->appendPoint(new ChartPoint(value, reading->time(), label), 0);
    if (stored)
        refreshStatistics();
    else
        refreshReadouts();
}

// The histogram and the trend chart of the active item's readings, in the
// item's unit; excluded readings are left out of both.
void ReadingViews::fillCharts()
{
    const ItemData *item = session->activeItem();
    const QString unit = item->unit();
    const bool um = unit == QLatin1String("um");
    const QList<DmmData *> readings = item->dataList();
    QList<double> values;
    QList<ChartPoint *> points;
    values.reserve(readings.size());
    points.reserve(readings.size());
    for (const DmmData *reading : readings) {
        if (reading->isExcluded())
            continue;
        const double value = ItemData::plotValueIn(reading, unit);
        values.append(value);
        points.append(new ChartPoint(value, reading->time(), QVariant()));
    }

    const QString title = thicknessTitle(unit);
    histogram->clearValues();
    histogram->setYTitle(title);
    histogram->setDecimals(um ? 1 : 2);
    histogram->addValues(values);

    chart->clearPoints();
    chart->setYTitle(title);
    chart->setDecimals(um ? 1 : 2);
    chart->appendPoints(points, 0);
}

// Any unit but one spelled "um" in any case is titled as mils.
QString ReadingViews::thicknessTitle(const QString &unit) const
{
    return unit.toLower() == QLatin1String("um") ? tr("Thickness(um)") : tr("Thickness(mil)");
}

// The large readouts show the active item's latest reading in the item's
// unit and its statistics; with no reading, or no active item, the empty
// state the window starts with.
void ReadingViews::refreshReadouts()
{
    const ItemData *item = session->activeItem();
    const QList<DmmData *> readings = item ? item->dataList() : QList<DmmData *>();
    const QString unit = item ? item->unit() : QStringLiteral("um");
    readouts.unit->setText(unit);
    if (readings.isEmpty()) {
        readouts.value->setText(QStringLiteral("00000"));
        readouts.basis->setText(QStringLiteral("Fe"));
    } else {
        const DmmData *latest = readings.constLast();
        readouts.value->setText(ItemData::textIn(latest, unit));
        readouts.basis->setText(latest->basis());
    }
    refreshStatistics();
}

void ReadingViews::refreshStatistics()
{
    const ItemData *item = session->activeItem();
    if (!item) {
        readouts.count->setText(QStringLiteral("Num:0"));
        readouts.average->setText(QStringLiteral("Avg:0"));
        readouts.minimum->setText(QStringLiteral("Min:0"));
        readouts.maximum->setText(QStringLiteral("Max:0"));
        return;
    }
    const ItemStatistics *statistics = item->statistics();
    readouts.count->setText(QStringLiteral("Num:") + QString::number(statistics->count));
    readouts.average->setText(QStringLiteral("Avg:") + statistics->average);
    readouts.minimum->setText(QStringLiteral("Min:") + statistics->minimum);
    readouts.maximum->setText(QStringLiteral("Max:") + statistics->maximum);
}
