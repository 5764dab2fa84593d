#pragma once

#include "reports/reportsettings.h"

#include <QCoreApplication>

class QDateTime;
class QPainter;
class QRect;

// Draws the report settings onto report pages: the header with the logo and
// the company on every page, the client and references on the first page,
// and the sign-off block at the end. Sizes follow the painter's device, so
// any report can use it.
class Letterhead
{
    Q_DECLARE_TR_FUNCTIONS(Letterhead)

public:
    explicit Letterhead(const ReportSettings &settings);

    const ReportSettings &settings() const { return s; }
    // The height the header takes at the top of a page, its gap below
    // included; 0 with neither logo nor company.
    int headerHeight(QPainter &painter) const;
    // At the top of the painter's page, width wide.
    void drawHeader(QPainter &painter, int width) const;
    // The client, the reference and the report number as caption and value
    // lines from top, each where set;
    // returns the y below them (top when there are none).
    int drawReferences(QPainter &painter, int top, int width) const;
    // The "Inspected by" and "Reviewed by" blocks side by side from the top
    // of area, each with name, date and an empty line to sign on; returns
    // the y below them.
    int drawSignOff(QPainter &painter, const QRect &area) const;

    // The foot of every page, under a thin rule at the page's bottom: the
    // report's date, the name of what is reported and "n / N".
    static void drawFooter(QPainter &painter, const QRect &page, const QDateTime &created, const QString &name,
                           int number, int total);

private:
    int mm(const QPainter &painter, double millimetres) const;

    ReportSettings s;
};
