#pragma once

#include <QList>
#include <QString>

// One column of the PDF report's reading table: its title and its share of
// the table width.
struct ReportColumn
{
    QString title;
    int weight;

    // The columns of an item's readings: number, time, value, unit, basis;
    // the caller owns them.
    static QList<ReportColumn *> forReadings()
    {
        return {new ReportColumn{QStringLiteral("No."), 2}, new ReportColumn{QStringLiteral("Time"), 3},
                new ReportColumn{QStringLiteral("Value"), 3}, new ReportColumn{QStringLiteral("Unit"), 2},
                new ReportColumn{QStringLiteral("Basis"), 2}};
    }
};
