/*
 * Builds a window-less inspector: a session store opened in the given folder or the temporary one,
 * and a team store bound to it; record feeds readings in through fill, and teamItem and
 * teamReadings look up what the team store holds.
 */
#include "headlessinspector.h"

HeadlessInspector::HeadlessInspector(const QString &connection, const QString &inspector, const QString &folder)
{
    store.open(folder.isEmpty() ? dir.path() : folder);
    team = std::make_unique<TeamStore>(TeamConfig{connection, inspector}, &store);
}

void HeadlessInspector::fill(DmmData &reading, double um, const QDateTime &time)
{
    reading.setTime(time);
    reading.setUnit(QStringLiteral("um"));
    reading.setBasis(QStringLiteral("Fe"));
    reading.setValueUm(um);
    // Mil values are micrometres over 25.4: 127 um gives the texts 127 and 5.00.
    reading.setValueMil(um / 25.4);
    reading.setTextUm(QString::number(um, 'f', 0));
    reading.setTextMil(QString::number(um / 25.4, 'f', 2));
}

QVector<qint64> HeadlessInspector::record(qint64 item, int count, double from, const QDateTime &time)
{
    DmmData reading;
    QVector<qint64> seqs;
    for (int i = 0; i < count; ++i) {
        fill(reading, from + i, time);
        seqs << store.appendReading(item, reading);
    }
    store.flush();
    return seqs;
}

const TeamItems::Item *HeadlessInspector::teamItem(const QString &name) const
{
    for (const TeamItems::Item &item : team->items().items()) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

int HeadlessInspector::teamReadings(const QString &name) const
{
    const TeamItems::Item *item = teamItem(name);
    // -1 tells a missing item apart from one with no readings.
    return item ? item->readings.size() : -1;
}
