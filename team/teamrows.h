#pragma once

#include "team/teamchange.h"

class LocalTimes;
class QSqlQuery;

// A change as a row, the same on the server and in the local copy.
namespace TeamRows {
// The change's columns, in the order fromRow() reads them.
extern const char columns[];

// The change in the columns of `query`'s current row, in that order.
TeamChange fromRow(const QSqlQuery &query, LocalTimes &times);

// A reading's values from seven columns of `query` in the order value_um,
// value_mil, text_um, text_mil, over_range, unit, basis, starting at `first`.
void readReadingValues(const QSqlQuery &query, int first, StoredReading *reading);
}
