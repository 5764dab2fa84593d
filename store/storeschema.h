#pragma once

#include <QStringList>

// The tables of the session store, as steps from one schema version to the
// next. Plain integer, real and text columns only, so the same statements
// work on another SQL server.
namespace StoreSchema {

// The statements that take a store of version `to` - 1 to version `to`;
// version 0 is an empty database.
QStringList migrationTo(int to);

}
