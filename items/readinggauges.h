#pragma once

#include <QList>
#include <QString>
#include <QVector>

// A gauge and probe as a reading names them: the gauge's serial number and
// the probe's (empty for a probe built in). Null for a reading of no known
// gauge.
struct GaugeKey
{
    QString serial;
    QString probe;

    bool isNull() const { return serial.isEmpty(); }
    bool operator==(const GaugeKey &other) const { return serial == other.serial && probe == other.probe; }
    bool operator!=(const GaugeKey &other) const { return !(*this == other); }
    // "MG-004711", or "MG-004711 / P-1187" with a probe of its own.
    QString text() const;
};

// Which gauge took each reading of an item, by the reading's place: the
// few gauges met, and for each reading the index of its gauge among them,
// so that a reading costs two bytes and no string copy. Readings past the
// end of the list, as all of an item taken with no known gauge, have none.
class ReadingGauges
{
public:
    GaugeKey at(int reading) const;
    // The gauges of the readings, in the order first met.
    QList<GaugeKey> gauges() const { return m_gauges; }
    // The gauge of the reading at `reading`, which follows every reading
    // given so far.
    void append(int reading, const GaugeKey &gauge);
    // `front`, the gauges of `count` readings, goes before these.
    void prepend(const ReadingGauges &front, int count);
    void clear();
    // "" with no known gauge; "MG-1" for one; "2 gauges: MG-1, MG-2".
    QString text() const;

private:
    int indexOf(const GaugeKey &gauge);

    QList<GaugeKey> m_gauges;
    QVector<qint16> m_of; // -1 for a reading of no known gauge
};
