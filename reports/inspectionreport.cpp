/*
 * Lays out and paints a multi-page PDF inspection report for one item: a first page with details,
 * verdict, statistics and two charts, then pages for the gauge block, photos, spot means,
 * readings, excluded readings and an optional sign-off. layOut measures with the painter and fixes
 * the page counts, the entry columns and the rows per page. draw then paints the pages in that
 * fixed order using those shared members. draw clears the measured entry lists when it is done, so
 * layOut must run again before every draw. write runs both on a new PDF writer. All positions are
 * in device dots at 300 dpi, converted from millimetres by mm().
 */
#include "inspectionreport.h"

#include "inspection/inspectionverdict.h"
#include "inspection/thickness.h"

#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"

#include "charts/chartcurve.h"
#include "charts/chartscale.h"
#include "charts/fittedclasses.h"
#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "reports/letterhead.h"
#include "reports/picturereader.h"
#include "reports/textcolumn.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {
// mm() and the page layout both rely on this resolution, so the millimetre sizes below stay true
// only while setUp applies it to the writer.
const int resolution = 300; // dots per inch of the page layout
const QColor passColour(0x2e, 0x7d, 0x32);
const QColor failColour(0xc6, 0x28, 0x28);
const QColor barColour(0x90, 0xa4, 0xae);
const QColor curveColour(0x37, 0x47, 0x4f);

// Millimetres to device dots, rounded: mm(25.4) is 300 and mm(15) is qRound(177.17), which is 177.
int mm(double millimetres)
{
    return qRound(millimetres * resolution / 25.4);
}

QFont sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// 1, 2 or 5 times a power of ten, at least step.
double niceStep(double step)
{
    // Zero, negative and NaN steps all fall back to 1, because NaN fails the > test.
    if (!(step > 0))
        return 1;
    // The power is the largest power of ten not above step: 0.37 gives 0.1, and the factors then
    // give 0.1, 0.2 and 0.5, of which 0.5 is the first ≥ 0.37.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= step)
            return factor * power;
    }
    // Only reached when 5×power is still below step, e.g. 7 gives power 1, and 1, 2 and 5 are too
    // small, so 10.
    return 10 * power;
}

QString orDash(const QString &text)
{
    // Blank or whitespace-only text becomes a dash; other text is returned as given, without
    // trimming.
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}
}

// decimals is derived from unit in the initialiser list, so unit must stay declared before
// decimals for this to read an initialised value.
InspectionReport::InspectionReport(const QString &itemName, const QList<DmmData *> &readings,
                                   const InspectionStatistics &statistics)
    : itemName(itemName)
    , readings(readings)
    , unit(statistics.settings().unit)
    , statistics(statistics)
    , decimals(decimalsFor(unit))
{
}

QPageSize::PageSizeId InspectionReport::pageSizeFor(const QLocale &locale)
{
    // US imperial locales get Letter; every other locale, including other imperial ones, gets A4.
    return locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4;
}

QString InspectionReport::thickness(double value) const
{
    return QString::number(value, 'f', decimals);
}

QString InspectionReport::withUnit(double value) const
{
    return QStringLiteral("%1 %2").arg(thickness(value), Thickness::unitText(unit));
}

// Draws the text left-aligned from the top of the box, wrapped at word ends
// (or anywhere in a word longer than the box), and returns the height used:
// at least one line.
int InspectionReport::drawWrapped(QPainter &painter, const QRect &box, const QString &text)
{
    // Word wrapping is measured first in a box 1000 lines tall, so the height is never cut. If
    // some word is still wider than the box, the text is drawn wrapping anywhere instead.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    const int wordFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const QRect tall(box.left(), box.top(), box.width(), 1000 * lineHeight);
    const QRect byWords = painter.boundingRect(tall, wordFlags, text);
    const int used = byWords.width() <= box.width() ? wordFlags : flags;
    QRect needed;
    painter.drawText(tall, used, text, &needed);
    // Needs lineHeight from layOut; an empty string still counts as one line, so rows stay evenly
    // spaced.
    return qMax(lineHeight, needed.height());
}

void InspectionReport::setUp(QPdfWriter &writer, QPageSize::PageSizeId size, const QString &title)
{
    writer.setPageSize(QPageSize(size));
    // Margins are left, top, right and bottom in millimetres; the writer's width and height used
    // by write are what remains inside them.
    writer.setPageMargins(QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter);
    writer.setResolution(resolution);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Merido"));
}

bool InspectionReport::write(QIODevice *device)
{
    // created is fixed once, so the footer dates, the overdue checks and the gauge block all use
    // the same moment even across several layOut and draw calls.
    if (!created.isValid())
        created = QDateTime::currentDateTime();
    QPdfWriter writer(device);
    setUp(writer, pageSize, tr("Inspection report: %1").arg(itemName));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // layOut must come first: draw reads lineHeight, entryRows, the page counts and the fitted
    // entries that it sets.
    const int own = layOut(painter, QRect(0, 0, writer.width(), writer.height()));
    draw(writer, painter, 1, own);
    // The result is whatever painter.end() reports, so a failed write to the device surfaces here.
    return painter.end();
}

int InspectionReport::layOut(QPainter &painter, const QRect &page)
{
    if (!created.isValid())
        created = QDateTime::currentDateTime();
    pageRect = page;
    // Every lineHeight-based measure below uses a 9 pt font; draw sets the same size so that
    // measuring and painting agree.
    painter.setFont(sized(painter.font(), 9));
    lineHeight = painter.fontMetrics().lineSpacing();
    const int header = Letterhead(reportSettings).headerHeight(painter);
    // The content area leaves two lines for the footer and the letterhead's height for the header.
    // Its top is 0 because draw translates the painter below the header.
    const QRect area(0, 0, page.width(), page.height() - 2 * lineHeight - header);
    spots = spotEntries();
    values = readingEntries();
    spots.fit(painter, area.width());
    values.fit(painter, area.width());
    // Three lines go to the page title, the key and the column titles. With an area 3000 dots high
    // and lines of 50, entryRows is (3000 − 150) / 50 = 57.
    entryRows = (area.height() - 3 * lineHeight) / lineHeight;
    const int spotsPerPage = qMax(1, entryRows * spots.columns);
    const int perPage = qMax(1, entryRows * values.columns);
    // This is a ceiling division: 130 spots at 57 per page gives 3 pages, and an empty list gives
    // none.
    spotPages = (spots.list.size() + spotsPerPage - 1) / spotsPerPage;
    readingPages = (values.list.size() + perPage - 1) / perPage;
    // layOutExcluded uses entryRows, so it must follow the line above.
    layOutExcluded(painter, area);
    // The excluded readings go below the last page of readings when they
    // all fit there, after a line's gap: never a page of their own for a few.
    const int lastRows = values.list.size() - (readingPages - 1) * perPage;
    int excludedLineCount = 0;
    for (int lines : excludedLines)
        excludedLineCount += lines;
    // The test adds the entries on the last reading page, four lines of gap and heading, and the
    // excluded lines. For example, 10 + 4 + 3 = 17 ≤ 57 puts the excluded readings on that page.
    excludedBelowReadings = excludedPages > 0 && lastRows + 4 + excludedLineCount <= entryRows;
    if (excludedBelowReadings)
        excludedPages = 0;
    gaugeBlock = GaugeBlock(gaugeRecord);
    // The gauge block is rebuilt from gaugeRecord on each layout and judged against the report's
    // creation date.
    gaugePages = gaugeBlock.layOut(painter, area, created.date());
    // Photos go two per page, so three photos take (3 + 1) / 2 = 2 pages.
    const int photoPages = (photos.size() + 1) / 2;
    // hasSignOff() adds one page when true and none when false. This total is what write passes
    // back to draw as the page count.
    pages = 1 + gaugePages + photoPages + spotPages + excludedPages + readingPages + reportSettings.hasSignOff();
    return pages;
}

void InspectionReport::draw(QPdfWriter &writer, QPainter &painter, int firstNumber, int totalPages)
{
    painter.setFont(sized(painter.font(), 9));
    const Letterhead letterhead(reportSettings);
    const int header = letterhead.headerHeight(painter);
    const QRect page = pageRect;
    const QRect area(0, 0, page.width(), page.height() - 2 * lineHeight - header);
    const int spotsPerPage = qMax(1, entryRows * spots.columns);
    const int perPage = qMax(1, entryRows * values.columns);
    const int photoPages = (photos.size() + 1) / 2;
    // totalPages may exceed this report's own count and firstNumber may be above 1, so the footers
    // can carry numbers within a larger run of pages.
    numbered = totalPages;
    TextColumn column(painter);

    // Each page's contents below the header, the footer below them.
    int number = firstNumber - 1;
    auto drawPage = [&](const std::function<void()> &contents) {
        if (number >= firstNumber)
            writer.newPage();
        letterhead.drawHeader(painter, page.width());
        // Contents are drawn in area coordinates, with 0 just under the header; the shift is
        // undone before the footer, which uses whole-page coordinates.
        if (header)
            painter.translate(0, header);
        contents();
        if (header)
            painter.translate(0, -header);
        Letterhead::drawFooter(painter, page, created, itemName, ++number, numbered);
    };
    drawPage([&] { drawFirstPage(painter, area); });
    // Each contents lambda captures p by reference, which holds because drawPage calls it at once,
    // before p changes.
    for (int p = 0; p < gaugePages; ++p)
        drawPage([&] { gaugeBlock.draw(painter, area, p, tr("Gauge and verification — %1").arg(itemName)); });
    for (int p = 0; p < photoPages; ++p)
        drawPage([&] { drawPhotos(painter, area, 2 * p); });
    for (int p = 0; p < spotPages; ++p) {
        drawPage([&] {
            drawEntries(painter, column, area, tr("Spots"), spots, p * spotsPerPage, spotsPerPage);
        });
    }
    for (int p = 0; p < readingPages; ++p) {
        drawPage([&] {
            drawEntries(painter, column, area, tr("Readings"), values, p * perPage, perPage);
            if (excludedBelowReadings && p == readingPages - 1) {
                // The excluded block starts below the page heading and column titles (two lines),
                // the rule and one blank line, plus one line per entry on this page: 10 entries
                // place it 14 lines down.
                const int top = (4 + values.list.size() - p * perPage) * lineHeight;
                painter.translate(0, top);
                drawExcluded(painter, area, 0, excludedRows.size());
                painter.translate(0, -top);
            }
        });
    }
    for (int p = 0; p < excludedPages; ++p)
        drawPage([&] { drawExcluded(painter, area, excludedPageStarts.at(p), excludedPageStarts.at(p + 1)); });
    if (reportSettings.hasSignOff()) {
        drawPage([&] {
            painter.setFont(sized(painter.font(), 11, true));
            painter.drawText(0, painter.fontMetrics().ascent(), tr("Sign-off — %1").arg(itemName));
            painter.setFont(sized(painter.font(), 9));
            letterhead.drawSignOff(painter, area.adjusted(0, 3 * lineHeight, 0, 0));
        });
    }
    // The values are drawn: a job of many areas need not hold them all at once.
    spots = {};
    values = {};
    excludedRows = {};
    excludedLines = {};
}

namespace {
// The left edges of the columns of the excluded readings: number, time,
// value, reason, and the right edge.
QVector<int> excludedColumns(int width)
{
    // With 300 dpi these edges are 0, 177, 650 and 945 dots, and the reason column runs to the
    // full width.
    return {0, mm(15), mm(55), mm(80), width};
}
}

// The excluded readings and the lines each takes, its reason wrapped
// whole; the pages start where the next one would not fit.
void InspectionReport::layOutExcluded(QPainter &painter, const QRect &area)
{
    excludedRows.clear();
    excludedLines.clear();
    // excludedPageStarts holds the first row index of each page, and the last entry is one past
    // the final row, so page p spans starts[p] to starts[p+1].
    excludedPageStarts = {0};
    const QVector<int> columns = excludedColumns(area.width());
    const QRect reasonBox(0, 0, columns.at(4) - columns.at(3), area.height());
    int used = 0;
    // One line is kept for the column titles; a page always takes at least one row.
    const int perPage = qMax(1, entryRows - 1); // below the column titles
    for (int i = 0; i < readings.size(); ++i) {
        if (!readings.at(i)->isExcluded())
            continue;
        const QRect reason = painter.fontMetrics().boundingRect(reasonBox, Qt::TextWordWrap,
                                                                readings.at(i)->exclusionReason());
        const int textHeight = painter.fontMetrics().height();
        // Lines are rounded to the nearest whole line and capped at a page. A reason 130 dots high
        // with text 40 high gives (130 + 20) / 40 = 3 lines.
        const int lines = qBound(1, (reason.height() + textHeight / 2) / textHeight, perPage);
        // A row that would overflow starts a new page, so a reason is never split across pages.
        if (used + lines > perPage) {
            excludedPageStarts << excludedRows.size();
            used = 0;
        }
        excludedRows << i;
        excludedLines << lines;
        used += lines;
    }
    excludedPageStarts << excludedRows.size();
    // With no excluded readings the starts are {0, 0}, which would count one page, so the empty
    // case is forced to 0. Rows at 0–4 with a break before 3 give {0, 3, 5} and two pages.
    excludedPages = excludedRows.isEmpty() ? 0 : excludedPageStarts.size() - 1;
}

// The excluded readings from `first` to before `last`: number, time, value
// and reason.
void InspectionReport::drawExcluded(QPainter &painter, const QRect &area, int first, int last)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    painter.drawText(0, painter.fontMetrics().ascent(), tr("Excluded readings — %1").arg(itemName));
    const QVector<int> columns = excludedColumns(area.width());
    // A row is as tall as its reason's line count. The first three cells end 3 mm short of the
    // next column as a gap, and number and value are right-aligned.
    const auto drawLine = [&](int y, int lines, const QStringList &cells) {
        for (int c = 0; c < cells.size(); ++c) {
            const QRect cell(columns.at(c), y, columns.at(c + 1) - columns.at(c) - (c < 3 ? mm(3) : 0),
                             lines * lineHeight);
            painter.drawText(cell, (c == 0 || c == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap,
                             cells.at(c));
        }
    };
    // The column titles sit two lines below the top, leaving the heading line and a blank line.
    int y = 2 * lineHeight;
    painter.setFont(sized(body, body.pointSizeF(), true));
    drawLine(y, 1, {tr("No."), tr("Time"), tr("Value (%1)").arg(Thickness::unitText(unit)), tr("Reason")});
    painter.setFont(body);
    painter.setPen(QPen(Qt::black, mm(0.2)));
    y += lineHeight;
    painter.drawLine(0, y, area.width(), y);
    for (int i = first; i < last; ++i) {
        const DmmData *reading = readings.at(excludedRows.at(i));
        drawLine(y, excludedLines.at(i),
                 {QString::number(excludedRows.at(i) + 1), reading->time().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                  ItemData::textIn(reading, unit).trimmed(), reading->exclusionReason()});
        y += excludedLines.at(i) * lineHeight;
    }
}

int InspectionReport::drawFirstPage(QPainter &painter, const QRect &area)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 16, true));
    // Each block below returns the y at which it ended, and the next one starts there, so their
    // order sets the page.
    int y = painter.fontMetrics().height();
    painter.drawText(0, y, reportSettings.title.isEmpty() ? tr("Coating thickness inspection report")
                                                           : reportSettings.title);
    painter.setFont(sized(body, 11));
    y += painter.fontMetrics().height() * 3 / 2;
    painter.drawText(0, y, itemName);
    painter.setFont(body);
    y += lineHeight;
    y = Letterhead(reportSettings).drawReferences(painter, y, area.width());
    y = drawDetails(painter, y, area);
    y = drawVerdict(painter, y + lineHeight, area);
    y = drawStatistics(painter, y + lineHeight, area);

    const int gap = mm(6);
    // The charts take at most 110 mm and only what is left above the area's bottom after a 6 mm
    // gap. Below 30 mm they are left out rather than drawn too small.
    const int height = qMin(mm(110), area.bottom() - y - gap);
    if (height > mm(30)) {
        // Each chart gets half the width less half the gap: 2126 dots wide with a 71-dot gap gives
        // 1027 each.
        const int width = (area.width() - gap) / 2;
        drawHistogram(painter, QRect(0, y + gap, width, height));
        drawTrend(painter, QRect(width + gap, y + gap, width, height));
    }
    return y;
}

// Two columns of captions and values: the job, then the readings and the
// requirements they are judged against.
int InspectionReport::drawDetails(QPainter &painter, int top, const QRect &area)
{
    const InspectionSettings &target = statistics.settings();
    QStringList bases;
    QDateTime first, last;
    // First and last are the earliest and latest valid times, whatever order the readings are in.
    // Bases are listed once each, in the order first met.
    for (const DmmData *reading : readings) {
        const QDateTime time = reading->time();
        if (time.isValid() && (!first.isValid() || time < first))
            first = time;
        if (time.isValid() && (!last.isValid() || time > last))
            last = time;
        if (!bases.contains(reading->basis()))
            bases << reading->basis();
    }
    const QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QString notes = target.job.notes.trimmed();

    const QList<QPair<QString, QString>> left{{tr("Project"), orDash(target.job.project)},
                                              {tr("Structure"), orDash(target.job.structure)},
                                              {tr("Area / location"), orDash(target.job.area)},
                                              {tr("Inspector"), orDash(target.job.inspector)},
                                              {tr("Gauge"), orDash(target.job.gauge)},
                                              {tr("Notes"), orDash(notes)},
                                              {tr("Coat"), orDash(target.coat)},
                                              {tr("First reading"), orDash(first.toString(timeFormat))},
                                              {tr("Last reading"), orDash(last.toString(timeFormat))}};
    // A limit that is not set shows a dash instead of a meaningless number.
    auto limit = [this](bool has, double value) { return has ? withUnit(value) : QStringLiteral("—"); };
    QString extra = QStringLiteral("—");
    if (target.ruleSet == RuleSet::Iso19840)
        extra = target.roughness > 0 ? tr("roughness correction %1").arg(withUnit(target.roughness))
                                     : tr("no roughness correction");
    else if (target.ruleSet == RuleSet::SspcPa2)
        extra = tr("%1 readings per spot").arg(target.spotSize);
    const QString areaSize = target.areaSize > 0 ? QStringLiteral("%1 %2").arg(QString::number(target.areaSize, 'f', 1),
                                                                                target.areaUnit)
                                                 : QStringLiteral("—");
    // The sampling plan's progress line is built from the number of readings and spots taken so
    // far.
    const QString plan = SamplingPlan::of(target).progressText(statistics.total(),
                                                               statistics.spots().size());
    const QList<QPair<QString, QString>> right{{tr("Basis"), orDash(bases.join(QStringLiteral(", ")))},
                                               {tr("Unit"), Thickness::unitText(unit)},
                                               {tr("Rule set"), ruleSetName(target.ruleSet)},
                                               {tr("NDFT"), limit(target.ndft > 0, target.ndft)},
                                               {tr("Minimum"), limit(target.hasMinimum, target.minimum)},
                                               {tr("Maximum"), limit(target.hasMaximum, target.maximum)},
                                               {tr("Rule options"), extra},
                                               {tr("Readings"), statistics.excludedCount() > 0
                                                                    ? tr("%1, %2 of them excluded")
                                                                          .arg(readings.size())
                                                                          .arg(statistics.excludedCount())
                                                                    : QString::number(readings.size())},
                                               {tr("Area size"), areaSize},
                                               {tr("Sampling plan"), orDash(plan)}};

    const QFont body = painter.font();
    const QFont bold = sized(body, body.pointSizeF(), true);
    const int half = area.width() / 2;
    // Captions as wide as the widest; values wrapped at word ends, whole.
    int captionWidth = 0;
    painter.setFont(bold);
    // The caption width is shared by both columns, so their values line up; 2 mm separates caption
    // and value.
    for (const auto &lines : {left, right}) {
        for (const auto &line : lines)
            captionWidth = qMax(captionWidth, painter.fontMetrics().horizontalAdvance(line.first) + mm(2));
    }
    painter.setFont(body);
    auto column = [&](const QList<QPair<QString, QString>> &lines, int x) {
        int y = top;
        for (const auto &line : lines) {
            painter.setFont(bold);
            painter.drawText(QRect(x, y, captionWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line.first);
            painter.setFont(body);
            const QRect box(x + captionWidth, y, half - captionWidth - mm(3), lineHeight);
            // A long value wraps and pushes the next line down; each column returns its own
            // bottom, and the taller one is returned.
            y += drawWrapped(painter, box, line.second);
        }
        return y;
    };
    return qMax(column(left, 0), column(right, half));
}

int InspectionReport::drawVerdict(QPainter &painter, int top, const QRect &area)
{
    // The verdict weighs the statistics together with the gauge record's coverage, and its rules
    // table comes from the same result.
    const AreaVerdict judged = AreaVerdict::of(statistics, gaugeRecord.coverage);
    const InspectionVerdict &verdict = judged.rules;
    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    int y = top + painter.fontMetrics().ascent();
    painter.drawText(0, y, tr("Verdict"));
    const int captionWidth = painter.fontMetrics().horizontalAdvance(tr("Verdict")) + mm(4);
    painter.setFont(sized(body, 20, true));
    // With no outcome the text is black; otherwise it takes the outcome's own colour.
    painter.setPen(judged.outcome == AreaVerdict::None ? QColor(Qt::black) : QColor(AreaVerdict::colour(judged.outcome)));
    painter.drawText(captionWidth, y, judged.outcomeText());
    painter.setPen(Qt::black);
    if (!judged.missing.isEmpty()) {
        const int missingX = captionWidth + painter.fontMetrics().horizontalAdvance(judged.outcomeText()) + mm(4);
        painter.setFont(body);
        painter.drawText(missingX, y, judged.missing);
    }
    y += mm(3);

    // Shares of the width for the four columns, summing to 1. The Result column (index 3) alone is
    // drawn in the result colour.
    const double shares[] = {0.44, 0.18, 0.28, 0.1};
    const QStringList headings{tr("Rule"), tr("Measured"), tr("Required"), tr("Result")};
    auto row = [&](const QStringList &cells, bool heading, const QColor &resultColour) {
        int x = 0;
        int height = lineHeight;
        painter.setFont(sized(body, body.pointSizeF(), heading));
        for (int c = 0; c < cells.size(); ++c) {
            const int width = int(area.width() * shares[c]);
            if (c == 3)
                painter.setPen(resultColour);
            // The row is as tall as its tallest wrapped cell, at least one line; 2 mm is kept
            // between columns.
            height = qMax(height, drawWrapped(painter, QRect(x, y, width - mm(2), lineHeight), cells.at(c)));
            painter.setPen(Qt::black);
            x += width;
        }
        y += height;
    };
    row(headings, true, Qt::black);
    painter.drawLine(0, y, area.width(), y);
    if (verdict.rules.isEmpty()) {
        painter.setFont(body);
        painter.drawText(QRect(0, y, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         tr("No rule applies: the item has no NDFT or limits for this rule set."));
        y += lineHeight;
    }
    for (const RuleResult &rule : verdict.rules)
        row({rule.rule, rule.measured, rule.required, InspectionRules::resultText(rule)}, false,
            !rule.judged ? Qt::black : rule.passed ? passColour : failColour);
    painter.setFont(body);
    for (const QString &note : verdict.notes)
        y += drawWrapped(painter, QRect(0, y, area.width(), lineHeight), note);
    // What the gauge's checks say, and a calibration overdue, in the colour of a failure.
    QStringList gaugeNotes = gaugeRecord.overdueWarnings(created.date());
    if (!judged.gauge.isEmpty())
        gaugeNotes.prepend(judged.gauge);
    painter.setPen(failColour);
    for (const QString &note : gaugeNotes)
        y += drawWrapped(painter, QRect(0, y, area.width(), lineHeight), note);
    painter.setPen(Qt::black);
    return y;
}

int InspectionReport::drawStatistics(QPainter &painter, int top, const QRect &area)
{
    const StatisticsTexts t(statistics);
    // Three columns: counts, figures, shares of the requirements.
    const QList<QPair<QString, QString>> cells{
        {tr("Readings"), t.count},       {tr("Mean"), t.mean},
        {tr("Below NDFT"), t.belowNdft},          {tr("Over range"), t.overRange},
        {tr("Standard deviation"), t.deviation},  {tr("Below 80 % of NDFT"), t.below80},
        {tr("Minimum"), t.minimum},               {tr("Coefficient of variation"), t.variation},
        {tr("Below 90 % of NDFT"), t.below90},    {tr("Maximum"), t.maximum},
        {tr("Range"), t.range},                   {tr("Above maximum"), t.aboveMaximum}};

    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    painter.drawText(0, top + painter.fontMetrics().ascent(), tr("Statistics"));
    painter.setFont(body);
    // The values start 6 mm below the top, clearing the 11 pt title.
    const int y0 = top + mm(6);
    const int columnWidth = area.width() / 3;
    // A column's values are as wide as its widest one, so that a count with
    // its share ("200 (50.0 %)") is never cut; the captions take the rest.
    int valueWidths[3] = {0, 0, 0};
    // Cell i falls in column i % 3 and row i / 3: cell 5 is column 2, row 1. Each column's value
    // width is its widest value.
    for (int i = 0; i < cells.size(); ++i)
        valueWidths[i % 3] = qMax(valueWidths[i % 3], painter.fontMetrics().horizontalAdvance(cells.at(i).second));
    for (int i = 0; i < cells.size(); ++i) {
        const int x = (i % 3) * columnWidth;
        const int y = y0 + (i / 3) * lineHeight;
        const int valueRight = x + columnWidth - mm(4);
        const int valueWidth = valueWidths[i % 3];
        // The caption gets whatever is left of the column: from its left edge to 2 mm before the
        // widest value, which ends 4 mm before the column's right edge.
        painter.drawText(QRect(x, y, valueRight - valueWidth - mm(2) - x, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         cells.at(i).first);
        painter.drawText(QRect(valueRight - valueWidth, y, valueWidth, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         cells.at(i).second);
    }
    // Twelve cells in three columns make four rows; a basis note, when there is one, wraps below
    // them.
    int y = y0 + 4 * lineHeight;
    if (!t.basis.isEmpty())
        y += drawWrapped(painter, QRect(0, y, area.width(), lineHeight), t.basis);
    return y;
}

void InspectionReport::drawReferenceLine(QPainter &painter, const QRect &plot, int y, const ChartReference &line)
{
    painter.setPen(QPen(line.color, mm(0.25), Qt::DashLine));
    painter.drawLine(plot.left(), y, plot.right(), y);
    // The label sits right-aligned just above the line, 1 mm short of the plot's right edge.
    painter.drawText(QRect(plot.left(), y - lineHeight, plot.width() - mm(1), lineHeight),
                     Qt::AlignRight | Qt::AlignBottom, line.label);
    painter.setPen(Qt::black);
}

// Draws the chart's title at the top of the box, switches to the small
// font of the axes and returns the plot rectangle inside the box.
QRect InspectionReport::beginChart(QPainter &painter, const QRect &box, const QString &title)
{
    painter.setFont(sized(painter.font(), 11, true));
    painter.drawText(box.left(), box.top() + painter.fontMetrics().ascent(), title);
    painter.setFont(sized(painter.font(), 8));
    // The plot leaves 12 mm at the left for the count labels, 8 mm at the top for the title, and
    // two lines at the bottom for the bound labels and axis title. The font stays at 8 pt; each
    // chart restores 9 pt at its end.
    return box.adjusted(mm(12), mm(8), -mm(2), -2 * lineHeight);
}

// The in-range readings in classes of one round width fitted to their
// range, with the requirements' values as labelled vertical lines. A limit
// within a few classes of the readings widens the range to show it; one
// far off is named at the plot's edge, so that it does not squeeze the
// readings into a bar or two.
void InspectionReport::drawHistogram(QPainter &painter, const QRect &box)
{
    const QRect plot = beginChart(painter, box, tr("Histogram"));
    QVector<qint64> steps;
    steps.reserve(readings.size());
    for (const DmmData *reading : readings) {
        // Over-range and excluded readings are left out, as in the statistics, and values are
        // counted in whole steps of the unit's last decimal.
        if (reading->overRange() == 0 && !reading->isExcluded())
            steps << FittedClasses::toSteps(ItemData::valueIn(reading, unit), decimals);
    }
    const QList<ChartReference> marks = histogramMarks(statistics.settings());
    QVector<qint64> markSteps;
    for (const ChartReference &mark : marks)
        markSteps << FittedClasses::toSteps(mark.value, decimals);
    // With no readings the range starts at the first mark, or at 0 when there are no marks either.
    qint64 lowest = steps.isEmpty() ? (markSteps.isEmpty() ? 0 : markSteps.first()) : steps.first();
    qint64 highest = lowest;
    for (qint64 q : steps) {
        lowest = qMin(lowest, q);
        highest = qMax(highest, q);
    }
    FittedClasses classes = FittedClasses::fit(lowest, highest);
    const qint64 near = 3 * classes.width;
    for (qint64 q : markSteps) {
        // A mark within three class widths of the readings' classes widens the range and the
        // classes are fitted again. A mark further away keeps its arrow label at the edge.
        if (q > classes.bound(0) - near && q <= classes.bound(classes.count) + near) {
            lowest = qMin(lowest, q);
            highest = qMax(highest, q);
        }
    }
    classes = FittedClasses::fit(lowest, highest);
    QVector<int> counts(classes.count, 0);
    for (qint64 q : steps)
        ++counts[qBound(0, classes.classOf(q), classes.count - 1)];
    // At least 1, so bars scale without dividing by zero when no reading is counted.
    const int most = qMax(1, *std::max_element(counts.begin(), counts.end()));

    const double span = double(classes.bound(classes.count) - classes.bound(0));
    auto xOf = [&](qint64 q) { return plot.left() + int((q - classes.bound(0)) / span * plot.width()); };
    const double classPx = double(plot.width()) / classes.count;
    painter.setPen(QPen(Qt::white, mm(0.2)));
    for (int k = 0; k < classes.count; ++k) {
        const int barHeight = int(double(plot.height()) * counts[k] / most);
        const QRectF bar(plot.left() + k * classPx, plot.bottom() - barHeight, classPx, barHeight);
        painter.fillRect(bar, barColour);
        painter.drawRect(bar);
    }
    painter.setPen(QPen(Qt::black, mm(0.2)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // The bounds are round numbers: every one labelled, or every second one
    // of many classes, with no more places than the width needs.
    const qint64 labelStep = classes.count > 10 ? 2 * classes.width : classes.width;
    int places = decimals;
    // One place is dropped for each trailing zero of the width. With two decimals and a width of
    // 50 steps (0.50), labels get one place.
    for (qint64 w = classes.width; places > 0 && w % 10 == 0; w /= 10)
        --places;
    // Bounds are in steps of 10^-decimals, so dividing by this scale gives unit values again.
    const double scale = std::pow(10.0, decimals);
    for (int k = 0; k <= classes.count; ++k) {
        const qint64 bound = classes.bound(k);
        if (bound % labelStep != 0)
            continue;
        painter.drawText(QRect(xOf(bound) - mm(10), plot.bottom() + mm(1), mm(20), lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(bound / scale, 'f', places));
    }
    painter.drawText(QRect(box.left(), plot.top(), mm(11), lineHeight), Qt::AlignRight | Qt::AlignTop,
                     QString::number(most));
    painter.drawText(QRect(box.left(), plot.bottom() - lineHeight, mm(11), lineHeight), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("0"));
    painter.drawText(QRect(plot.left(), box.bottom() - lineHeight, plot.width(), lineHeight), Qt::AlignCenter,
                     tr("Thickness (%1)").arg(Thickness::unitText(unit)));
    // Each limit's label one line below the last, beside its line, or at
    // the edge with an arrow toward it.
    const int labelHeight = painter.fontMetrics().lineSpacing();
    for (int m = 0; m < marks.size(); ++m) {
        const ChartReference &mark = marks.at(m);
        const qint64 q = markSteps.at(m);
        // Labels stack one line per mark from the plot's top, so labels of nearby marks do not
        // overlap.
        const int y = plot.top() + m * labelHeight;
        // The width allows for an arrow whether or not one is drawn, so all labels of a mark are
        // the same width.
        const int width = painter.fontMetrics().horizontalAdvance(mark.label + QStringLiteral(" →")) + mm(1);
        QRect label;
        QString text = mark.label;
        if (q < classes.bound(0)) {
            text = QStringLiteral("← ") + mark.label;
            label = QRect(plot.left() + mm(1), y, width, labelHeight);
        } else if (q > classes.bound(classes.count)) {
            text = mark.label + QStringLiteral(" →");
            label = QRect(plot.right() - width, y, width, labelHeight);
        } else {
            const int x = xOf(q);
            painter.setPen(QPen(mark.color, mm(0.3), Qt::DashLine));
            painter.drawLine(x, plot.top(), x, plot.bottom());
            // The label goes right of its line unless it would pass the plot's right edge, and
            // then to the left.
            label = x + mm(1) + width <= plot.right() ? QRect(x + mm(1), y, width, labelHeight)
                                                     : QRect(x - mm(1) - width, y, width, labelHeight);
        }
        // A mostly opaque white backing keeps the label readable over the bars.
        painter.fillRect(label, QColor(255, 255, 255, 210));
        painter.setPen(mark.color);
        painter.drawText(label, Qt::AlignCenter, text);
    }
    painter.setPen(Qt::black);
    painter.setFont(sized(painter.font(), 9));
}

// The in-range readings in order, with the requirements' values as
// labelled horizontal lines.
void InspectionReport::drawTrend(QPainter &painter, const QRect &box)
{
    const QRect plot = beginChart(painter, box, tr("Trend"));
    QVector<double> values;
    values.reserve(readings.size());
    for (const DmmData *reading : readings) {
        if (reading->overRange() == 0 && !reading->isExcluded())
            values << ItemData::valueIn(reading, unit);
    }
    const QList<ChartReference> lines = referenceLines(statistics.settings());
    // The range always includes zero and every reference value, so the axis starts at 0 and no
    // line falls outside the plot.
    double lowest = qMin(0.0, statistics.count() ? statistics.minimum() : 0.0);
    double highest = qMax(0.0, statistics.count() ? statistics.maximum() : 0.0);
    for (const ChartReference &line : lines) {
        lowest = qMin(lowest, line.value);
        highest = qMax(highest, line.value);
    }
    // At least one point is passed, so an empty trend still gets a scale.
    const ChartScale scale = ChartScale::fit(plot, lowest, highest, qMax(1, values.size()));
    const int zero = scale.zeroRow(plot);

    painter.setPen(QPen(Qt::black, mm(0.2)));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // Grid lines step by a nice fifth of the range above zero: a yMax of 250 gives a step of 50
    // and lines at 0, 50 … 250.
    const double step = niceStep((scale.yMax - qMax(0.0, scale.yMin)) / 5);
    for (double v = 0; v <= scale.yMax; v += step) {
        const int y = scale.rowOf(zero, v);
        painter.setPen(QPen(QColor(0xcf, 0xd8, 0xdc), mm(0.1)));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(Qt::black);
        painter.drawText(QRect(box.left(), y - lineHeight / 2, mm(11), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(v, 'f', step < 1 ? decimals : 0));
    }
    if (!values.isEmpty()) {
        painter.setPen(QPen(curveColour, mm(0.2)));
        // The curve covers the indexes 0 to n − 1 of the plotted values, in reading order.
        for (const QPolygon &piece : curvePieces(values, 0, values.size() - 1, plot, scale))
            painter.drawPolyline(piece);
    }
    for (const ChartReference &line : lines)
        drawReferenceLine(painter, plot, scale.rowOf(zero, line.value), line);
    // The x axis is labelled only at its ends: 1 and the count of plotted readings.
    painter.drawText(QRect(plot.left(), plot.bottom() + mm(1), plot.width(), lineHeight), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("1"));
    painter.drawText(QRect(plot.left(), plot.bottom() + mm(1), plot.width(), lineHeight), Qt::AlignRight | Qt::AlignTop,
                     QString::number(values.size()));
    painter.drawText(QRect(plot.left(), box.bottom() - lineHeight, plot.width(), lineHeight), Qt::AlignCenter,
                     tr("Reading (in range, in order)"));
    painter.setFont(sized(painter.font(), 9));
}

namespace {
// "hh:mm:ss", as QTime::toString() writes it, many times faster.
QString clockText(const QTime &time)
{
    char text[9];
    // Nine chars hold the eight characters of hh:mm:ss and the terminating null.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text);
}
}

// Each reading with its number, time and value with its unit; the date is
// left out of the times when all of them fall on one day, and said once.
InspectionReport::Entries InspectionReport::readingEntries() const
{
    const ReadingLimits limits = statistics.settings().readingLimits();
    const QString unitText = Thickness::unitText(unit);
    QDate day;
    bool oneDay = true;
    // Each date is compared with the one before it. The date heads the page only when that held
    // throughout and the last date is valid; the clock then drops it.
    for (const DmmData *reading : readings) {
        const QDate date = reading->time().date();
        oneDay = oneDay && (!day.isValid() || date == day);
        day = date;
    }
    Entries entries;
    entries.titles = QStringList{tr("No."), tr("Time"), tr("Value")};
    if (oneDay && day.isValid())
        entries.day = day.toString(QStringLiteral("yyyy-MM-dd"));
    entries.list.reserve(readings.size());
    for (int i = 0; i < readings.size(); ++i) {
        const DmmData *reading = readings.at(i);
        const QDateTime time = reading->time();
        const QString clock = !time.isValid() ? QString()
                              : entries.day.isEmpty()
                                  ? time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                  : clockText(time.time());
        QString text = ItemData::textIn(reading, unit).trimmed();
        // An over-range reading gets no unit after its text.
        if (reading->overRange() == 0)
            text += QLatin1Char(' ') + unitText;
        if (reading->isExcluded()) {
            // Excluded readings are shown in parentheses and never marked, however far they are
            // from the limits.
            entries.append({QString::number(i + 1), clock, QStringLiteral("(%1)").arg(text), false});
            entries.anyExcluded = true;
            continue;
        }
        const bool marked = limits.isOutside(reading);
        // An asterisk marks a value outside the reading limits, and the marked flag has it drawn
        // bold in red.
        entries.append({QString::number(i + 1), clock, marked ? text + QStringLiteral(" *") : text, marked});
    }
    return entries;
}

InspectionReport::Entries InspectionReport::spotEntries() const
{
    Entries entries;
    entries.titles = QStringList{tr("Spot (readings)"), QString(), tr("Mean")};
    // Spot means are listed only for the SSPC PA 2 rule set with requirements set; otherwise the
    // list is empty and layOut gives no spot pages.
    if (statistics.settings().ruleSet != RuleSet::SspcPa2 || !statistics.settings().hasRequirements())
        return entries;
    const QVector<InspectionStatistics::Spot> &spots = statistics.spots();
    for (int i = 0; i < spots.size(); ++i) {
        const InspectionStatistics::Spot &spot = spots.at(i);
        const bool marked = !spot.passed;
        const QString text = InspectionRules::spotMeanText(statistics, i);
        // Spot numbers count from 1, with the readings they cover: a spot at indexes 0–4 shows "1
        // (1–5)".
        const QString number = tr("%1 (%2–%3)").arg(i + 1).arg(spot.first + 1).arg(spot.last + 1);
        // The time is empty, and so is its title, which makes fit give the time part no width and
        // drops it from the columns.
        entries.append({number, QString(), marked ? text + QStringLiteral(" *") : text, marked});
    }
    return entries;
}

// Each part of a column as wide as its widest text or title; as many
// columns as fit the width. The widest text is among the longest ones, so
// only a few of those are measured.
void InspectionReport::Entries::fit(QPainter &painter, int width)
{
    const QFont body = painter.font();
    int *widths[] = {&numberWidth, &timeWidth, &valueWidth};
    for (int part = 0; part < 3; ++part) {
        auto textOf = [part](const Entry &entry) {
            return part == 0 ? entry.number : part == 1 ? entry.time : entry.value;
        };
        int longest = 0;
        // Only texts of the longest length are measured, and at most 32 of them, so long lists are
        // not measured in full.
        for (const Entry &entry : list)
            longest = qMax(longest, textOf(entry).size());
        int widest = 0;
        int measured = 0;
        // Measured bold, since titles and marked values are drawn bold and are wider than the body
        // font.
        painter.setFont(sized(body, body.pointSizeF(), true)); // as the marked values and the titles
        for (int i = 0; i < list.size() && measured < 32; ++i) {
            const QString text = textOf(list.at(i));
            if (text.size() == longest) {
                widest = qMax(widest, painter.fontMetrics().horizontalAdvance(text));
                ++measured;
            }
        }
        widest = qMax(widest, painter.fontMetrics().horizontalAdvance(titles.value(part)));
        *widths[part] = part == 1 && widest == 0 ? 0 : widest + mm(1);
    }
    painter.setFont(body);
    const int gap = mm(2);
    const int columnWidth = numberWidth + (timeWidth > 0 ? gap + timeWidth : 0) + gap + valueWidth;
    // The 2 mm gap doubles between columns, and one double gap is added to the width because the
    // last column needs none. For example, 2126 wide with columns of 400 and a gap of 24 gives
    // 2174 / 448, which is 4 columns.
    columns = qMax(1, (width + 2 * gap) / (columnWidth + 2 * gap));
}

// Columns of number, time and value top to bottom, then left to right.
void InspectionReport::drawEntries(QPainter &painter, TextColumn &column, const QRect &area, const QString &title,
                                   const Entries &entries, int first, int count)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    const QString heading = tr("%1 — %2").arg(title, itemName);
    painter.drawText(0, painter.fontMetrics().ascent(),
                     entries.day.isEmpty() ? heading : tr("%1 (%2)").arg(heading, entries.day));
    painter.setFont(body);
    QStringList keys;
    if (entries.anyExcluded)
        keys << tr("( ) excluded");
    if (entries.anyMarked)
        keys << tr("* outside the limits");
    if (!keys.isEmpty())
        painter.drawText(QRect(0, 0, area.width(), lineHeight * 3 / 2), Qt::AlignRight | Qt::AlignVCenter,
                         keys.join(QStringLiteral("   ")));

    const int top = 2 * lineHeight;
    const int rows = entryRows;
    // Columns spread evenly over the full width, so each is at least as wide as fit measured.
    const int columnWidth = area.width() / entries.columns;
    const int gap = mm(2);
    // The right edges of number, time and value within a column.
    const int numberRight = entries.numberWidth;
    const int timeRight = entries.timeWidth > 0 ? numberRight + gap + entries.timeWidth : numberRight;
    const int valueRight = timeRight + gap + entries.valueWidth;
    const QFont bold = sized(body, body.pointSizeF(), true);
    const QVector<Entry> &list = entries.list;
    const int last = qMin(list.size(), first + count);
    // Entries fill columns of entryRows from top to bottom; 130 entries in rows of 57 use 3
    // columns.
    const int used = (last - first + rows - 1) / rows;
    for (int c = 0; c < used; ++c) {
        const int x = c * columnWidth;
        painter.setFont(bold);
        const int rights[] = {numberRight, timeRight, valueRight};
        const int widths[] = {entries.numberWidth, entries.timeWidth, entries.valueWidth};
        for (int part = 0; part < 3; ++part) {
            if (widths[part] > 0)
                painter.drawText(QRect(x + rights[part] - widths[part], top, widths[part], lineHeight),
                                 Qt::AlignRight | Qt::AlignVCenter, entries.titles.value(part));
        }
        painter.setFont(body);
    }
    painter.setPen(QPen(Qt::black, mm(0.2)));
    // The rule under the titles ends at the value edge of the last used column.
    painter.drawLine(0, top + lineHeight, (used - 1) * columnWidth + valueRight, top + lineHeight);
    // A column is drawn as blocks of lines, numbers, times and values,
    // which writes far faster than one text per cell; the marked values
    // follow one by one in their own colour.
    for (int c = 0; c < used; ++c) {
        const int begin = first + c * rows;
        const int end = qMin(last, begin + rows);
        QStringList numbers;
        QStringList times;
        QStringList values;
        for (int i = begin; i < end; ++i) {
            numbers << list.at(i).number;
            times << list.at(i).time;
            // Marked values are left blank in the block and drawn one by one below, so they can be
            // bold and red.
            values << (list.at(i).marked ? QString() : list.at(i).value);
        }
        const int x = c * columnWidth;
        const int y = top + lineHeight;
        const int height = rows * lineHeight;
        // Numbers and times are grey, values black.
        painter.setPen(QColor(0x75, 0x75, 0x75));
        column.drawRightAligned(painter, QRect(x, y, numberRight, height), numbers);
        if (entries.timeWidth > 0)
            column.drawRightAligned(painter, QRect(x + numberRight + gap, y, entries.timeWidth, height), times);
        const QRect valueColumn(x + timeRight + gap, y, entries.valueWidth, height);
        painter.setPen(Qt::black);
        column.drawRightAligned(painter, valueColumn, values);
        painter.setPen(failColour);
        painter.setFont(bold);
        for (int i = begin; i < end; ++i) {
            if (list.at(i).marked)
                painter.drawText(valueColumn.adjusted(0, (i - begin) * lineHeight, 0, 0), Qt::AlignRight | Qt::AlignTop,
                                 list.at(i).value);
        }
        painter.setFont(body);
    }
    painter.setPen(Qt::black);
}

// Up to two photos, one above the other, each scaled to fit half the page
// with its caption and the time it was added below it.
void InspectionReport::drawPhotos(QPainter &painter, const QRect &area, int first)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    painter.drawText(0, painter.fontMetrics().ascent(), tr("Photos — %1").arg(itemName));
    painter.setFont(body);
    const int top = 2 * lineHeight;
    // The area below the heading is split into two equal slots; each keeps three lines below its
    // picture for the caption.
    const int slot = (area.height() - top) / 2;
    for (int i = first; i < qMin(first + 2, photos.size()); ++i) {
        const StoredPhoto &photo = photos.at(i);
        const int y = top + (i - first) * slot;
        const QRect frame(0, y, area.width(), slot - 3 * lineHeight);
        // The photo is decoded for the frame's size; if it cannot be read, nothing is drawn in its
        // slot, caption included.
        const QImage image = PictureReader::fromData(photo.jpeg, frame.size());
        if (!image.isNull()) {
            const QSize size = image.size().scaled(frame.size(), Qt::KeepAspectRatio);
            // The image keeps its aspect ratio, is centred across the width and sits at the top of
            // its frame.
            painter.drawImage(QRect(QPoint(frame.left() + (frame.width() - size.width()) / 2, frame.top()), size), image);
            const QString time = QDateTime::fromMSecsSinceEpoch(photo.addedMs).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
            const QString caption = photo.caption.isEmpty() ? time : tr("%1 (%2)").arg(photo.caption, time);
            // The caption goes half a line below the image and is elided in the middle when it is
            // wider than the page.
            painter.drawText(QRect(0, frame.top() + size.height() + lineHeight / 2, area.width(), lineHeight),
                             Qt::AlignHCenter | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(caption, Qt::ElideMiddle, area.width()));
        }
    }
}

