#pragma once

#include "reports/jobworkbook.h"

#include <QByteArray>
#include <QList>
#include <QString>

class DmmData;
class QIODevice;

// The readings of an item as a CSV table (RFC 4180, UTF-8, CRLF line ends):
// a header row, then one line per reading with its number, its time in ISO
// 8601 with the local UTC offset, its value as a number with a full stop
// (empty when over range), the unit, the basis and "OL" or "-OL" when over
// range; when any reading is excluded, two more columns, "yes" for an
// excluded reading and its reason. No cell can start a spreadsheet formula.
namespace ReadingsCsv {

// One cell: quoted when it holds a comma, a quote or a line break, and led
// by an apostrophe when a spreadsheet would take it for a formula.
QByteArray field(const QString &text);

// Writes the table; false when a write failed.
bool write(QIODevice *device, const QList<DmmData *> &readings, const QString &unit);

// The table of a job: its name and the area's name lead every line, each
// area's readings numbered from 1 and shown in the area's unit, the
// exclusion columns always there.
bool writeJob(QIODevice *device, const QString &job, const QList<JobWorkbook::Area> &areas);

}
