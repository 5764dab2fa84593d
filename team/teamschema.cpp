#include "teamschema.h"

namespace TeamSchema {

namespace {
// Version 1: the tables, readable by all and added to by any role, each
// change only to items of its own role.
QStringList tables()
{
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
}

// Version 2: the tables belong to the migrating administrator's role; only
// the group merido_inspectors may use them, and only to add rows in which
// the server names the order, the owner and the inspector.
QStringList ownedByTheServer()
{
    return {
        // The administrator's role takes the tables over from whichever
        // role made them.
        QStringLiteral("ALTER TABLE merido_team_info OWNER TO CURRENT_USER"),
        QStringLiteral("ALTER TABLE merido_items OWNER TO CURRENT_USER"),
        QStringLiteral("ALTER TABLE merido_changes OWNER TO CURRENT_USER"),
        QStringLiteral("ALTER SEQUENCE merido_change_seq OWNER TO CURRENT_USER"),
        QStringLiteral("REVOKE ALL ON merido_team_info, merido_items, merido_changes FROM PUBLIC, merido_inspectors"),
        QStringLiteral("REVOKE ALL ON SEQUENCE merido_change_seq FROM PUBLIC, merido_inspectors"),

        // The name shown for each role's work; a role not named here is
        // shown by its own name.
        QStringLiteral("CREATE TABLE merido_roles (role name PRIMARY KEY,"
                       " inspector text NOT NULL CHECK (length(inspector) BETWEEN 1 AND 200))"),
        QStringLiteral("CREATE FUNCTION merido_inspector() RETURNS text LANGUAGE sql STABLE AS"
                       " $$ SELECT coalesce((SELECT inspector FROM merido_roles WHERE role = current_user),"
                       " left(current_user::text, 200)) $$"),
        // A role's temporary tables never stand in for the team's.
        QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER FUNCTION merido_inspector() SET search_path = %I, pg_temp',"
                       " current_schema()); END $$"),
        QStringLiteral("ALTER TABLE merido_items ALTER COLUMN inspector SET DEFAULT merido_inspector()"),
        QStringLiteral("ALTER TABLE merido_changes ALTER COLUMN inspector SET DEFAULT merido_inspector()"),

        // Each device (a session store) belongs to the first role that sent
        // from it; its changes come from that role alone.
        QStringLiteral("CREATE TABLE merido_devices (device uuid PRIMARY KEY, owner name NOT NULL DEFAULT current_user)"),
        QStringLiteral("INSERT INTO merido_devices (device, owner) SELECT DISTINCT ON (device) device, owner"
                       " FROM merido_changes ORDER BY device, seq"),
        QStringLiteral("INSERT INTO merido_devices (device, owner) SELECT DISTINCT ON (device) device, owner"
                       " FROM merido_items ORDER BY device ON CONFLICT DO NOTHING"),
        QStringLiteral("ALTER TABLE merido_devices ENABLE ROW LEVEL SECURITY"),
        QStringLiteral("ALTER TABLE merido_devices FORCE ROW LEVEL SECURITY"),
        QStringLiteral("CREATE POLICY read_all ON merido_devices FOR SELECT USING (true)"),
        QStringLiteral("CREATE POLICY claim_own ON merido_devices FOR INSERT WITH CHECK (owner = current_user)"),
        QStringLiteral("DROP POLICY add_own ON merido_items"),
        QStringLiteral("CREATE POLICY add_own ON merido_items FOR INSERT WITH CHECK (owner = current_user"
                       " AND EXISTS (SELECT 1 FROM merido_devices d WHERE d.device = merido_items.device"
                       " AND d.owner = current_user))"),
        QStringLiteral("DROP POLICY change_own ON merido_changes"),
        QStringLiteral("CREATE POLICY change_own ON merido_changes FOR INSERT WITH CHECK (owner = current_user"
                       " AND EXISTS (SELECT 1 FROM merido_devices d WHERE d.device = merido_changes.device"
                       " AND d.owner = current_user)"
                       " AND EXISTS (SELECT 1 FROM merido_items i WHERE i.gid = merido_changes.item"
                       " AND i.owner = current_user))"),

        // Numbers no push was given (chosen by a client) are given anew
        // after the last one handed out, in their order.
        QStringLiteral("ALTER TABLE merido_changes NO FORCE ROW LEVEL SECURITY"),
        // Rows another role wrote under a device were forged: they would
        // take the places of its own inspector's changes.
        QStringLiteral("DELETE FROM merido_changes c USING merido_devices d WHERE c.device = d.device"
                       " AND c.owner <> d.owner"),
        QStringLiteral("UPDATE merido_changes SET seq = -seq WHERE seq > (SELECT last_value FROM merido_change_seq)"),
        QStringLiteral("UPDATE merido_changes c SET seq = n.seq FROM (SELECT device, id,"
                       " nextval('merido_change_seq') AS seq FROM (SELECT device, id FROM merido_changes"
                       " WHERE seq < 0 ORDER BY seq DESC) f) n WHERE c.device = n.device AND c.id = n.id"),
        QStringLiteral("ALTER TABLE merido_changes FORCE ROW LEVEL SECURITY"),

        // A reading is named by its number on its device: an Append carries
        // it, an exclusion names the reading it excludes by it.
        QStringLiteral("ALTER TABLE merido_changes ADD COLUMN reading bigint"),

        // Every text is bounded; rows already there are left as they are.
        QStringLiteral("CREATE FUNCTION merido_settings_fit(settings text) RETURNS boolean LANGUAGE sql IMMUTABLE AS"
                       " $$ SELECT CASE WHEN settings = '' THEN true WHEN length(settings) > 32000 THEN false"
                       " ELSE coalesce((SELECT bool_and(length(value) <= 4000) FROM json_each_text(settings::json)),"
                       " true) END $$"),
        QStringLiteral("ALTER FUNCTION merido_settings_fit(text) SET search_path = pg_catalog, pg_temp"),
        QStringLiteral("ALTER TABLE merido_items ADD CONSTRAINT inspector_length"
                       " CHECK (length(inspector) <= 200) NOT VALID"),
        QStringLiteral("ALTER TABLE merido_changes ADD CONSTRAINT text_lengths CHECK (length(inspector) <= 200"
                       " AND CASE WHEN kind = 6 THEN merido_settings_fit(text) ELSE length(text) <= 200 END"
                       " AND length(text_um) <= 200 AND length(text_mil) <= 200 AND length(unit) <= 200"
                       " AND length(basis) <= 200) NOT VALID"),

        // What the inspectors' group may do: read, and add rows without
        // the columns the server fills in.
        QStringLiteral("GRANT SELECT ON merido_team_info, merido_roles, merido_devices, merido_items, merido_changes"
                       " TO merido_inspectors"),
        QStringLiteral("GRANT INSERT (device) ON merido_devices TO merido_inspectors"),
        QStringLiteral("GRANT INSERT (gid, device, type) ON merido_items TO merido_inspectors"),
        QStringLiteral("GRANT INSERT (device, id, kind, item, type, reading, text, time_ms, value_um, value_mil,"
                       " text_um, text_mil, over_range, unit, basis) ON merido_changes TO merido_inspectors"),
        QStringLiteral("GRANT USAGE ON SEQUENCE merido_change_seq TO merido_inspectors"),
    };
}
}

QStringList migrationTo(int to)
{
    switch (to) {
    case 1:
        return tables();
    case 2:
        return ownedByTheServer();
    // A later version adds its steps here.
    default:
        return {};
    }
}

}
