#pragma once

#include <QStringList>

// The team store's tables on the server, with a schema version of their own
// in merido_team_info. The tables belong to an administrator's role; each
// inspector logs in with a role of their own, a member of the group role
// `merido_inspectors`. An inspector's role may only read and add rows, and
// the server fills in what identifies them: row-level security lets a role
// add changes only from a device it registered and to items it created, the
// order (`seq`), the row's owner and the inspector's name are the server's
// defaults, which the group has no right to set, and CHECKs bound every text.
//
// A later version appends a step to migrationTo() in the same manner: the
// new columns with their CHECKs added NOT VALID (rows already there stay),
// column rights granted to the group for what a client may write, and a
// policy for every table an inspector may add to.
namespace TeamSchema {
// The version this build writes; a server of a later one is only read.
constexpr int version = 2;
// The statements that bring a server from version `to` - 1 to `to`, run by
// the tables' owner in one transaction.
QStringList migrationTo(int to);
// The group role of the inspectors; its members never create or migrate
// the tables.
inline QString inspectorsRole() { return QStringLiteral("merido_inspectors"); }
// The channel on which a push announces new changes.
inline QString channel() { return QStringLiteral("merido_changes"); }
// Longest texts the server takes: names, inspectors, reasons and the
// gauge's texts; each text of an item's settings (notes, job details); the
// settings as a whole.
constexpr int nameLength = 200;
constexpr int settingsFieldLength = 4000;
constexpr int settingsLength = 32000;
}
