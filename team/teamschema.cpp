#include "teamschema.h"

namespace TeamSchema {

QStringList migrationTo(int to)
{
    switch (to) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE merido_team_info (name text PRIMARY KEY, value text NOT NULL)"),
            QStringLiteral("INSERT INTO merido_team_info VALUES ('schema_version', '0')"),
            // Every change in the order the server took it; pushes hold a
            // lock while they take numbers, so numbers become visible in order.
            QStringLiteral("CREATE SEQUENCE merido_change_seq"),
            QStringLiteral("CREATE TABLE merido_items (gid uuid PRIMARY KEY,"
                           " owner name NOT NULL DEFAULT current_user, inspector text NOT NULL,"
                           " device uuid NOT NULL, type integer NOT NULL)"),
            QStringLiteral("CREATE TABLE merido_changes (device uuid NOT NULL, id bigint NOT NULL,"
                           " seq bigint NOT NULL DEFAULT nextval('merido_change_seq'),"
                           " owner name NOT NULL DEFAULT current_user, inspector text NOT NULL,"
                           " kind smallint NOT NULL, item uuid NOT NULL, type integer, text text,"
                           " time_ms bigint, value_um double precision, value_mil double precision,"
                           " text_um text, text_mil text, over_range integer, unit text, basis text,"
                           " PRIMARY KEY (device, id))"),
            QStringLiteral("CREATE UNIQUE INDEX merido_changes_by_seq ON merido_changes (seq)"),
            QStringLiteral("ALTER TABLE merido_items ENABLE ROW LEVEL SECURITY"),
            QStringLiteral("ALTER TABLE merido_items FORCE ROW LEVEL SECURITY"),
            QStringLiteral("ALTER TABLE merido_changes ENABLE ROW LEVEL SECURITY"),
            QStringLiteral("ALTER TABLE merido_changes FORCE ROW LEVEL SECURITY"),
            QStringLiteral("CREATE POLICY read_all ON merido_items FOR SELECT USING (true)"),
            QStringLiteral("CREATE POLICY add_own ON merido_items FOR INSERT WITH CHECK (owner = current_user)"),
            QStringLiteral("CREATE POLICY read_all ON merido_changes FOR SELECT USING (true)"),
            QStringLiteral("CREATE POLICY change_own ON merido_changes FOR INSERT WITH CHECK (owner = current_user"
                           " AND EXISTS (SELECT 1 FROM merido_items i WHERE i.gid = item AND i.owner = current_user))"),
            QStringLiteral("GRANT SELECT ON merido_team_info TO PUBLIC"),
            QStringLiteral("GRANT SELECT, INSERT ON merido_items, merido_changes TO PUBLIC"),
            QStringLiteral("GRANT USAGE ON SEQUENCE merido_change_seq TO PUBLIC"),
        };
    // A later version adds its steps here.
    default:
        return {};
    }
}

}
