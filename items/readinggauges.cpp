/*
 * Records, for each reading, a two-byte index into a short list of distinct gauges. Readings past
 * the end of m_of, or marked -1, have no known gauge. append pads any skipped readings. prepend
 * rebuilds the indices so that the front's gauges come first.
 */
#include "readinggauges.h"

#include <QCoreApplication>
#include <QStringList>

QString GaugeKey::text() const
{
    return probe.isEmpty() ? serial : QStringLiteral("%1 / %2").arg(serial, probe);
}

GaugeKey ReadingGauges::at(int reading) const
{
    const int index = m_of.value(reading, -1);
    return index < 0 ? GaugeKey() : m_gauges.at(index);
}

void ReadingGauges::append(int reading, const GaugeKey &gauge)
{
    // A null gauge past the end needs no entry, because at() already reads missing readings as
    // having none.
    if (gauge.isNull() && m_of.size() <= reading)
        return;
    const int known = m_of.size();
    // For example, with 2 entries and reading 5, the entries for readings 2 to 4 become -1 and
    // reading 5 is then appended.
    m_of.resize(reading);
    for (int i = known; i < reading; ++i)
        m_of[i] = -1;
    m_of.append(gauge.isNull() ? qint16(-1) : qint16(indexOf(gauge)));
}

void ReadingGauges::prepend(const ReadingGauges &front, int count)
{
    if (m_of.isEmpty() && front.m_of.isEmpty())
        return;
    // The front's indices stay valid because the joined list starts with the front's gauges. The
    // front is padded to count, and the entries that follow are remapped into the joined list.
    QVector<qint16> of = front.m_of;
    of.reserve(count + m_of.size());
    while (of.size() < count)
        of.append(-1);
    ReadingGauges joined;
    joined.m_gauges = front.m_gauges;
    for (qint16 index : qAsConst(m_of))
        of.append(index < 0 ? qint16(-1) : qint16(joined.indexOf(m_gauges.at(index))));
    m_gauges = joined.m_gauges;
    m_of = of;
}

void ReadingGauges::clear()
{
    m_gauges.clear();
    m_of.clear();
}

QString ReadingGauges::text() const
{
    QStringList names;
    for (const GaugeKey &gauge : m_gauges)
        names << gauge.text();
    if (names.size() < 2)
        return names.value(0);
    return QCoreApplication::translate("ReadingGauges", "%n gauges: %1", nullptr, names.size())
        .arg(names.join(QStringLiteral(", ")));
}

// A linear search that adds the gauge when it has not been seen; the list holds only the few
// gauges met.
int ReadingGauges::indexOf(const GaugeKey &gauge)
{
    const int index = m_gauges.indexOf(gauge);
    if (index >= 0)
        return index;
    m_gauges.append(gauge);
    return m_gauges.size() - 1;
}
