#include "teamclient.h"

#include "device/dmmdata.h"
#include "support/testsupport.h"

TeamClient::TeamClient(const QString &connection, const QString &inspector, const QString &folder)
{
    store.open(folder.isEmpty() ? dir.path() : folder);
    team = std::make_unique<TeamStore>(TeamConfig{connection, inspector}, &store);
}

void TeamClient::record(qint64 item, int count, double from)
{
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<DmmData> reading(makeReading(from + i));
        store.appendReading(item, *reading);
    }
    store.flush();
}

const TeamItems::Item *TeamClient::teamItem(const QString &name) const
{
    for (const TeamItems::Item &item : team->items().items()) {
        if (item.name == name)
            return &item;
    }
    return nullptr;
}

int TeamClient::teamReadings(const QString &name) const
{
    const TeamItems::Item *item = teamItem(name);
    return item ? item->readings.size() : -1;
}
