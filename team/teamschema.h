#pragma once

#include <QStringList>

// The team store's tables on the server, with a schema version of their own
// in merido_team_info. Each inspector's role adds rows; row-level security
// lets a role add changes only to items it created, and read everything.
namespace TeamSchema {
// The version this build writes; a server of a later one is only read.
constexpr int version = 1;
// The statements that bring a server from version `to` - 1 to `to`.
QStringList migrationTo(int to);
// The channel on which a push announces new changes.
inline QString channel() { return QStringLiteral("merido_changes"); }
}
