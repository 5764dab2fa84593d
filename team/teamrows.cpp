/*
 * Turns one change row, read with the columns in the order of `columns`, into a TeamChange. The
 * reading's values come from readReadingValues(), starting at value_um.
 */
#include "teamrows.h"

#include <QSqlQuery>
#include <QVariant>

namespace TeamRows {

// fromRow() reads by these positions. Columns value_um to basis sit at 8 to 14, all together for
// readReadingValues(), and reading is at 15.
const char columns[] = "seq, id, kind, item, inspector, type, text, time_ms, value_um, value_mil, text_um,"
                       " text_mil, over_range, unit, basis, reading";

TeamChange fromRow(const QSqlQuery &query, LocalTimes &times)
{
    TeamChange c;
    c.seq = query.value(0).toLongLong();
    c.id = query.value(1).toLongLong();
    c.kind = StoreChange::Kind(query.value(2).toInt());
    c.item = query.value(3).toString();
    c.inspector = query.value(4).toString();
    c.type = query.value(5).toInt();
    c.text = query.value(6).toString();
    c.readingId = query.value(15).toLongLong();
    // A row carries a reading only when both values are set. Its time is mapped through `times`
    // only when time_ms is set, so a reading can come without a time.
    c.hasReading = !query.value(8).isNull() && !query.value(9).isNull();
    if (c.hasReading) {
        if (!query.value(7).isNull())
            c.reading.time = times.at(query.value(7).toLongLong());
        readReadingValues(query, 8, &c.reading);
    }
    return c;
}

void readReadingValues(const QSqlQuery &query, int first, StoredReading *reading)
{
    reading->valueUm = query.value(first).toDouble();
    reading->valueMil = query.value(first + 1).toDouble();
    reading->textUm = query.value(first + 2).toString();
    reading->textMil = query.value(first + 3).toString();
    reading->overRange = query.value(first + 4).toInt();
    reading->unit = query.value(first + 5).toString();
    reading->basis = query.value(first + 6).toString();
}

}
