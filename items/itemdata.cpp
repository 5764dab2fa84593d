/*
 * Keeps an item's readings, which it owns and deletes, and derives the readout statistics from
 * them step by step. Readings come in through appendData or prependData, and updateStatistics then
 * counts only the readings past m_summed into the running totals through count. showTotals turns
 * those totals into the texts of ItemStatistics. setExclusion corrects the totals for a single
 * reading that was already counted, so nothing is recounted. A new display unit takes effect at
 * the next updateStatistics, which resets the totals and counts every reading again in that unit.
 */
#include "itemdata.h"

#include "device/dmmdata.h"

#include <limits>

namespace {
const double overRangeLimit = 1250;
}

ItemData::ItemData(const QString &name, DataType type, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_statistics(new ItemStatistics)
    , m_type(type)
{
}

ItemData::~ItemData()
{
    qDeleteAll(m_dataList);
    m_dataList.clear();
    delete m_statistics;
}

double ItemData::valueIn(const DmmData *data, const QString &unit)
{
    return unit == QLatin1String("um") ? data->valueUm() : data->valueMil();
}

double ItemData::plotValueIn(const DmmData *data, const QString &unit)
{
    if (data->overRange() == 0)
        return valueIn(data, unit);
    const double infinity = std::numeric_limits<double>::infinity();
    return data->overRange() > 0 ? infinity : -infinity;
}

QString ItemData::textIn(const DmmData *data, const QString &unit)
{
    return unit == QLatin1String("um") ? data->textUm() : data->textMil();
}

void ItemData::appendData(DmmData *data, bool update)
{
    m_dataList.append(data);
    if (update)
        updateStatistics();
}

void ItemData::appendData(DmmData *data, bool update, const GaugeKey &gauge)
{
    // The gauge is stored before the reading is appended, so m_dataList.size() is the index the
    // reading is about to take.
    m_gauges.append(m_dataList.size(), gauge);
    appendData(data, update);
}

void ItemData::prependData(const QList<DmmData *> &readings, const ReadingGauges &gauges)
{
    // Prepending shifts every index, so the totals over the first m_summed readings no longer
    // match; they are reset and every reading is counted again.
    m_gauges.prepend(gauges, readings.size());
    m_dataList = readings + m_dataList;
    resetRunningTotals();
    updateStatistics();
}

void ItemData::clearData()
{
    qDeleteAll(m_dataList);
    m_dataList.clear();
    m_gauges.clear();
    *m_statistics = ItemStatistics();
    resetRunningTotals();
}

void ItemData::resetRunningTotals()
{
    m_summed = 0;
    m_overHigh = 0;
    m_overLow = 0;
    m_values = ValueTally();
}

void ItemData::count(const DmmData *reading, int sign)
{
    // An over-range reading only raises its end's counter. It adds to the count but never to the
    // sum, minimum or maximum.
    if (reading->overRange() != 0) {
        (reading->overRange() > 0 ? m_overHigh : m_overLow) += sign;
        return;
    }
    // Whole steps, so that removing a reading takes away exactly the integer that adding it put
    // in.
    const qint64 steps = Thickness::fromValue(valueIn(reading, m_summedUnit), m_summedUnit);
    if (sign > 0)
        m_values.add(steps);
    else
        m_values.remove(steps);
}

void ItemData::updateStatistics()
{
    // Totals taken in another unit cannot be converted, so they are dropped and every reading is
    // counted again.
    if (m_summedUnit != m_unit) {
        resetRunningTotals();
        m_summedUnit = m_unit;
    }
    for (; m_summed < m_dataList.size(); ++m_summed) {
        const DmmData *reading = m_dataList.at(m_summed);
        if (!reading->isExcluded())
            count(reading, 1);
    }
    showTotals();
}

bool ItemData::setExclusion(int index, const QString &reason)
{
    if (index < 0 || index >= m_dataList.size())
        return false;
    DmmData *reading = m_dataList.at(index);
    // Nothing changes when both the state and the reason are the same. A new reason on a reading
    // that is already excluded is stored, but the totals stay as they are.
    if (reading->isExcluded() == !reason.isEmpty() && reading->exclusionReason() == reason)
        return false;
    const bool wasExcluded = reading->isExcluded();
    reading->setExclusion(reason);
    // Readings not counted yet are counted as they are when their turn comes.
    if (index < m_summed && m_summedUnit == m_unit && wasExcluded != reading->isExcluded()) {
        // A reading that was excluded is now included, so it counts +1; otherwise it counts -1.
        count(reading, wasExcluded ? 1 : -1);
        showTotals();
    }
    return true;
}

void ItemData::showTotals()
{
    const int inRange = m_values.count();
    m_statistics->count = inRange + m_overHigh + m_overLow;
    // For example, two readings both over the high end give minimum, maximum and average " OL".
    // One "-OL" and one " OL" give minimum "-OL", maximum " OL" and average "--".
    if (inRange == 0 && m_statistics->count > 0) {
        // Nothing in range to average: the readouts name the ends reached.
        const QString low = QStringLiteral("-OL");
        const QString high = QStringLiteral(" OL");
        m_statistics->minimum = m_overLow > 0 ? low : high;
        m_statistics->maximum = m_overHigh > 0 ? high : low;
        m_statistics->average = m_overLow > 0 && m_overHigh > 0 ? QStringLiteral("--") : m_statistics->minimum;
        return;
    }
    const qint64 perUnit = Thickness::perUnit(m_summedUnit);
    // The sum is in steps, so dividing by perUnit turns the mean back into the unit.
    m_statistics->average = formatValue(inRange > 0 ? double(m_values.sum()) / inRange / perUnit : 0.0);
    m_statistics->minimum = formatValue(Thickness::toValue(m_values.lowest(), m_summedUnit));
    m_statistics->maximum = formatValue(Thickness::toValue(m_values.highest(), m_summedUnit));
}

QString ItemData::formatValue(double value) const
{
    // Negative values read "-OL" and values above 1250 read " OL". Otherwise "um" shows one
    // decimal and any other unit two, so 12.3456 mil gives "12.35".
    if (value < 0)
        return QStringLiteral("-OL");
    if (value > overRangeLimit)
        return QStringLiteral(" OL");
    return QString::number(value, 'f', m_unit == QLatin1String("um") ? 1 : 2);
}
