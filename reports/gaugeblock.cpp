/*
 * Lays out and paints a report's gauge and check tables across pages. layOut must run first: it
 * builds one Line per caption or row, fixes each table's column edges with fitColumns, measures
 * each line's wrapped height, and splits the lines into pages in pageStarts. draw then paints one
 * page from those stored lines, edges and lineHeight with the same fonts layOut measured in, so
 * the two must stay in step.
 */
#include "gaugeblock.h"

#include <QPainter>

namespace {
const QColor failColour(0xc6, 0x28, 0x28);
const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// The tables are set a little smaller than the report's text.
QFont tableFont(QFont font)
{
    font.setPointSizeF(8);
    return font;
}

// A figure and its unit are never parted at the end of a line.
QStringList keepingUnits(QStringList cells)
{
    for (QString &cell : cells) {
        // unit + 1 skips the leading space, so "12.5 µm" becomes 12.5, a no-break space, then µm.
        for (const char *unit : {" µm", " mil", " %"})
            cell.replace(QString::fromUtf8(unit), QChar(QChar::Nbsp) + QString::fromUtf8(unit + 1));
    }
    return cells;
}
}

void GaugeBlock::fitColumns(QPainter &painter, int table, int width)
{
    const QFont body = painter.font();
    QFont bold = body;
    bold.setBold(true);
    const int gap = lineHeight / 2;
    QVector<int> natural, smallest;
    for (const Line &line : qAsConst(lines)) {
        // Single-cell lines are captions over the full width and play no part in column widths.
        if (line.table != table || line.cells.size() < 2)
            continue;
        painter.setFont(line.heading ? bold : body);
        // Rows may differ in cell count, so both vectors grow to the widest row seen.
        natural.resize(qMax(natural.size(), line.cells.size()));
        smallest.resize(natural.size());
        // Measured as drawText() lays the text out.
        const auto widthOf = [&](const QString &text) {
            // The very wide box keeps wrapping from shortening the measure; the half-line gap is
            // the space between columns.
            return painter.boundingRect(QRect(0, 0, 100 * width, lineHeight), flags, text).width() + gap;
        };
        for (int c = 0; c < line.cells.size(); ++c) {
            const QString &text = line.cells.at(c);
            natural[c] = qMax(natural[c], widthOf(text));
            // The widest single word is the least a column can shrink to, since cells wrap only
            // between words.
            for (const QString &word : text.split(QLatin1Char(' ')))
                smallest[c] = qMax(smallest[c], widthOf(word));
        }
    }
    painter.setFont(body);
    int naturalSum = 0, smallestSum = 0;
    for (int c = 0; c < natural.size(); ++c) {
        naturalSum += natural.at(c);
        smallestSum += smallest.at(c);
    }
    // What the page lacks is taken from the columns that can give, in
    // proportion to what each can give.
    const double squeeze = naturalSum > width && naturalSum > smallestSum
                               ? qMin(1.0, double(naturalSum - width) / (naturalSum - smallestSum))
                               : 0;
    // Starts at left edge 0, and each column appends its right edge, so n columns give n + 1
    // edges.
    edges[table] = {0};
    for (int c = 0; c < natural.size(); ++c) {
        // Example: natural sum 300, smallest 200, width 250 give squeeze 0.5, so a column of
        // natural 120 and smallest 60 gets 90, and the table totals about 250. When squeeze is
        // capped at 1, every column sits at its smallest.
        const int w = natural.at(c) - int(squeeze * (natural.at(c) - smallest.at(c)));
        edges[table] << edges[table].last() + w;
    }
}

QVector<int> GaugeBlock::edgesOf(const Line &line, int width) const
{
    // A caption spans the full width; every other line uses its table's edges.
    return line.cells.size() == 1 ? QVector<int>{0, width} : edges[line.table];
}

int GaugeBlock::layOut(QPainter &painter, const QRect &area, const QDate &day)
{
    lines.clear();
    pageStarts.clear();
    // With 0 pages there is nothing to draw.
    if (record.isEmpty())
        return 0;
    const QFont given = painter.font();
    painter.setFont(tableFont(given));
    // Measured in the smaller table font and kept for draw.
    lineHeight = painter.fontMetrics().lineSpacing();
    lines << Line{{tr("Gauges and probes that took the readings")}, 0, true};
    lines << Line{GaugeRecord::gaugeHeadings(), 0, true};
    for (const RegisteredGauge &gauge : record.gauges)
        lines << Line{keepingUnits(GaugeRecord::gaugeCells(gauge)), 0, false, gauge.isOverdue(day)};
    for (const QString &warning : record.overdueWarnings(day))
        lines << Line{{warning}, 0, false, true};
    // An empty caption makes a blank line between the two tables.
    lines << Line{{QString()}, 0};
    lines << Line{{tr("Verification checks")}, 1, true};
    if (record.checks.isEmpty()) {
        lines << Line{{tr("No check of these gauges is kept.")}, 1, false, true};
    } else {
        lines << Line{GaugeRecord::checkHeadings(), 1, true};
        for (const GaugeCheck &check : record.checks)
            lines << Line{keepingUnits(GaugeRecord::checkCells(check)), 1, false, !check.passed()};
    }
    // A valid coverage shows its note in black; otherwise the verdict text is shown marked.
    const QString verdict = record.coverage.isValid() ? record.coverage.note() : record.coverage.verdictText();
    if (!verdict.isEmpty())
        lines << Line{{QString()}, 1} << Line{{verdict}, 1, false, !record.coverage.isValid()};

    fitColumns(painter, 0, area.width());
    fitColumns(painter, 1, area.width());
    const QFont body = painter.font();
    QFont bold = body;
    bold.setBold(true);
    for (Line &line : lines) {
        painter.setFont(line.heading ? bold : body);
        const QVector<int> edges = edgesOf(line, area.width());
        int height = lineHeight;
        for (int c = 0; c < line.cells.size(); ++c) {
            // Each cell wraps within its column less the half-line gap; the tall box lets
            // boundingRect report the full wrapped height.
            const QRect box(0, 0, edges.at(c + 1) - edges.at(c) - lineHeight / 2, 1000 * lineHeight);
            height = qMax(height, painter.boundingRect(box, flags, line.cells.at(c)).height());
        }
        line.height = height;
    }
    painter.setFont(body);

    // Below the title's two lines; a heading never ends a page.
    const int room = area.height() - 3 * lineHeight;
    pageStarts << 0;
    int used = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // A heading needs room for itself and the next line, so it starts a new page rather than
        // end one. Example: room 100, used 80, a heading of 10 followed by a row of 15 needs 25,
        // so a new page begins.
        const int needed = lines.at(i).height + (lines.at(i).heading && i + 1 < lines.size() ? lines.at(i + 1).height : 0);
        // The used > 0 test keeps a line taller than the room on its own page instead of opening
        // empty pages.
        if (used > 0 && used + needed > room) {
            pageStarts << i;
            used = 0;
        }
        used += lines.at(i).height;
    }
    // The closing entry lets page p run from pageStarts[p] to pageStarts[p + 1], so the page count
    // is one less than the entries.
    pageStarts << lines.size();
    painter.setFont(given);
    return pageStarts.size() - 1;
}

void GaugeBlock::draw(QPainter &painter, const QRect &area, int page, const QString &title) const
{
    const QFont given = painter.font();
    const QFont body = tableFont(given);
    QFont bold = body;
    bold.setBold(true);
    QFont large = bold;
    large.setPointSizeF(11);
    painter.setFont(large);
    // The title sits on the top line at the font's ascent; rows begin two table lines below the
    // top.
    painter.drawText(0, painter.fontMetrics().ascent(), title);
    int y = 2 * lineHeight;
    for (int i = pageStarts.at(page); i < pageStarts.at(page + 1); ++i) {
        const Line &line = lines.at(i);
        painter.setFont(line.heading ? bold : body);
        painter.setPen(line.marked ? failColour : QColor(Qt::black));
        const QVector<int> edges = edgesOf(line, area.width());
        for (int c = 0; c < line.cells.size(); ++c)
            painter.drawText(QRect(edges.at(c), y, edges.at(c + 1) - edges.at(c) - lineHeight / 2, line.height), flags,
                             line.cells.at(c));
        y += line.height;
        // A rule goes under column headings only, never under single-cell captions.
        if (line.heading && line.cells.size() > 1) {
            painter.setPen(Qt::black);
            painter.drawLine(0, y, area.width(), y);
        }
    }
    painter.setPen(Qt::black);
    // The caller's font is restored; the pen is left black.
    painter.setFont(given);
}
