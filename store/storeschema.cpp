#include "storeschema.h"

#include <QUuid>

namespace StoreSchema {

QStringList migrationTo(int to)
{
    switch (to) {
    case 1:
        return {
            // schema_version, active_item (a store id, 0 for none) and
            // next_seq (the order number of the next reading written).
            QStringLiteral("CREATE TABLE store_info (name VARCHAR(64) NOT NULL PRIMARY KEY, value TEXT)"),
            QStringLiteral("INSERT INTO store_info (name, value) VALUES ('schema_version', '0')"),
            QStringLiteral("INSERT INTO store_info (name, value) VALUES ('active_item', '0')"),
            QStringLiteral("INSERT INTO store_info (name, value) VALUES ('next_seq', '1')"),
            QStringLiteral("CREATE TABLE items (id BIGINT NOT NULL PRIMARY KEY, name TEXT NOT NULL,"
                           " type INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE readings (item_id BIGINT NOT NULL, seq BIGINT NOT NULL, time_ms BIGINT,"
                           " value_um DOUBLE PRECISION NOT NULL, value_mil DOUBLE PRECISION NOT NULL,"
                           " text_um TEXT NOT NULL, text_mil TEXT NOT NULL, over_range INTEGER NOT NULL,"
                           " unit TEXT NOT NULL, basis TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX readings_by_item ON readings (item_id, seq)"),
        };
    case 2:
        // Each item's inspection settings as one JSON text; NULL for none.
        return {QStringLiteral("ALTER TABLE items ADD COLUMN settings TEXT")};
    case 3:
        // Photos of the items, each a JPEG with its caption.
        return {QStringLiteral("CREATE TABLE photos (id TEXT NOT NULL PRIMARY KEY, item_id BIGINT NOT NULL,"
                               " added_ms BIGINT NOT NULL, caption TEXT NOT NULL, jpeg BLOB NOT NULL)"),
                QStringLiteral("CREATE INDEX photos_by_item ON photos (item_id, added_ms)")};
    case 4:
        // Every item gets a globally unique id (made here for the items
        // already kept), and changes for the team store wait in an outbox
        // written in the same transaction as the change itself. The store's
        // device id tells the team store which changes came from here.
        return {
            QStringLiteral("ALTER TABLE items ADD COLUMN gid TEXT"),
            QStringLiteral("ALTER TABLE items ADD COLUMN shared INTEGER NOT NULL DEFAULT 0"),
            QStringLiteral("UPDATE items SET gid = lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4'"
                           " || substr(hex(randomblob(2)), 2) || '-' || substr('89ab', 1 + abs(random()) % 4, 1)"
                           " || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6)))"),
            QStringLiteral("CREATE TABLE outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL,"
                           " item_id BIGINT NOT NULL, item_gid TEXT NOT NULL, type INTEGER, text TEXT,"
                           " reading_seq BIGINT)"),
            QStringLiteral("INSERT INTO store_info (name, value) VALUES ('device_id', '%1')")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces)),
        };
    case 5:
        // Why a reading was set aside; NULL for a reading that counts.
        return {QStringLiteral("ALTER TABLE readings ADD COLUMN excluded TEXT")};
    case 6:
        // The readings an import is still writing: set before its first
        // reading, cleared after its last, so that an import cut short by a
        // crash is known as such; NULL for an item not being imported.
        return {QStringLiteral("ALTER TABLE items ADD COLUMN expected_readings BIGINT")};
    case 7:
        // The register of gauges and probes, one row for each gauge and
        // probe (an empty probe for one built in); dates as YYYY-MM-DD,
        // NULL when not known; the accuracy the maker states, ± (fixed in
        // the accuracy's unit + percent).
        return {QStringLiteral("CREATE TABLE gauges (serial TEXT NOT NULL, probe TEXT NOT NULL, model TEXT NOT NULL,"
                               " certificate TEXT NOT NULL, calibrated TEXT, due TEXT,"
                               " accuracy_fixed DOUBLE PRECISION NOT NULL, accuracy_percent DOUBLE PRECISION NOT NULL,"
                               " accuracy_unit TEXT NOT NULL, PRIMARY KEY (serial, probe))")};
    case 8:
        // The gauge and probe that took each reading, NULL when not known;
        // and the verifications of gauges on reference standards, each as
        // the JSON text of the check, with its gauge and time beside it.
        return {QStringLiteral("ALTER TABLE readings ADD COLUMN gauge TEXT"),
                QStringLiteral("ALTER TABLE readings ADD COLUMN probe TEXT"),
                QStringLiteral("CREATE TABLE gauge_checks (id INTEGER PRIMARY KEY AUTOINCREMENT, gauge TEXT NOT NULL,"
                               " time_ms BIGINT NOT NULL, passed INTEGER NOT NULL, record TEXT NOT NULL)")};
    // A later version adds its columns here.
    default:
        return {};
    }
}

}
