#pragma once

#include "team/teamchange.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// Other inspectors' items as the changes pulled from the team store make
// them. Changes are applied in the order of the server's sequence, so for a
// name, settings, the readings or a reading's exclusion the last change
// wins; a deleted item stays deleted whatever comes after it. Readings are
// never changed: an exclusion marks one by its number. A change that does
// not fit (an unknown item or reading, a reading that is not a number) is
// skipped and named in the result.
class TeamItems
{
public:
    struct Item
    {
        QString inspector;
        QString name;
        int type = 0;
        QString settings;
        QVector<StoredReading> readings;
        // The number of each reading on the device that recorded it.
        QVector<qint64> readingIds;
        // The reason each excluded reading was set aside, by its number.
        QHash<qint64, QString> excluded;
    };

    struct Applied
    {
        QSet<QString> changed;  // items whose name, settings or readings changed
        QSet<QString> cleared;  // items whose readings were cleared first
        QSet<QString> deleted;
        // Numbers of readings excluded or included again, by item; readings
        // new in this pull are not named.
        QHash<QString, QSet<qint64>> exclusions;
        QStringList skipped;    // a line for each change that did not fit
    };

    Applied apply(const TeamChanges &changes);

    const QHash<QString, Item> &items() const { return m_items; }
    bool contains(const QString &gid) const { return m_items.contains(gid); }
    const Item &item(const QString &gid) const;

private:
    QHash<QString, Item> m_items;
    QSet<QString> m_deleted;
};
