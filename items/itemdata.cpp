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

void ItemData::prependData(const QList<DmmData *> &readings)
{
    m_dataList = readings + m_dataList;
    resetRunningTotals();
    updateStatistics();
}

void ItemData::clearData()
{
    qDeleteAll(m_dataList);
    m_dataList.clear();
    *m_statistics = ItemStatistics();
    resetRunningTotals();
}

void ItemData::resetRunningTotals()
{
    m_summed = 0;
    m_inRange = 0;
    m_overHigh = 0;
    m_overLow = 0;
    m_sum = 0;
    m_min = 0;
    m_max = 0;
}

void ItemData::updateStatistics()
{
    if (m_summedUnit != m_unit) {
        resetRunningTotals();
        m_summedUnit = m_unit;
    }
    for (; m_summed < m_dataList.size(); ++m_summed) {
        const DmmData *reading = m_dataList.at(m_summed);
        if (reading->overRange() != 0) {
            ++(reading->overRange() > 0 ? m_overHigh : m_overLow);
            continue;
        }
        const double value = valueIn(reading, m_unit);
        if (m_inRange++ == 0)
            m_min = m_max = value;
        m_sum += value;
        if (value <= m_min)
            m_min = value;
        if (value > m_max)
            m_max = value;
    }
    m_statistics->count = m_summed;
    if (m_inRange == 0 && m_summed > 0) {
        // Nothing in range to average: the readouts name the ends reached.
        const QString low = QStringLiteral("-OL");
        const QString high = QStringLiteral(" OL");
        m_statistics->minimum = m_overLow > 0 ? low : high;
        m_statistics->maximum = m_overHigh > 0 ? high : low;
        m_statistics->average = m_overLow > 0 && m_overHigh > 0 ? QStringLiteral("--") : m_statistics->minimum;
        return;
    }
    const double average = m_inRange > 0 ? m_sum / m_inRange : 0.0;
    m_statistics->average = formatValue(average);
    m_statistics->minimum = formatValue(m_min);
    m_statistics->maximum = formatValue(m_max);
}

QString ItemData::formatValue(double value) const
{
    if (value < 0)
        return QStringLiteral("-OL");
    if (value > overRangeLimit)
        return QStringLiteral(" OL");
    return QString::number(value, 'f', m_unit == QLatin1String("um") ? 1 : 2);
}
