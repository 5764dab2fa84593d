#pragma once

#include "inspection/gaugerecord.h"

#include <QCoreApplication>
#include <QRect>
#include <QVector>

class QPainter;

// The "Gauge and verification" pages of a report: the gauges that took the
// readings with their calibration, then every check with what was stated,
// what was measured, the tolerance and the result. Cells wrap; the tables go
// on over further pages when they must.
class GaugeBlock
{
    Q_DECLARE_TR_FUNCTIONS(GaugeBlock)

public:
    explicit GaugeBlock(const GaugeRecord &record) : record(record) {}

    // The pages the block takes in `area`, with the painter's font; 0 for
    // an empty record. A calibration due before `day` is marked.
    int layOut(QPainter &painter, const QRect &area, const QDate &day);
    // Page `page` (from 0) of the block, with `title` above it.
    void draw(QPainter &painter, const QRect &area, int page, const QString &title) const;

private:
    struct Line
    {
        QStringList cells; // one cell: a caption over the whole width
        int table = 0;     // 0 gauges, 1 checks
        bool heading = false;
        bool marked = false; // drawn in the colour of a failure
        int height = 0;
    };
    // The columns of a table as wide as their texts ask, narrowed where
    // the page is too narrow for that, never below their longest word.
    void fitColumns(QPainter &painter, int table, int width);
    QVector<int> edgesOf(const Line &line, int width) const;

    GaugeRecord record;
    QVector<Line> lines;
    QVector<int> edges[2]; // the left edge of each column of the two tables, then the right one
    QVector<int> pageStarts; // the first line of each page, then their count
    int lineHeight = 0;
};
