#include "jobreport.h"

#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"

#include "inspection/thickness.h"
#include "reports/inspectionreport.h"
#include "reports/letterhead.h"

#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <memory>

namespace {
// The share of the page width each column of the cover table takes.
// The share of the page width each column of the cover table takes; the
// last cell, why an area does not pass, goes on a line of its own below.
const double shares[] = {0.12, 0.14, 0.08, 0.10, 0.07, 0.09, 0.05, 0.06, 0.06, 0.06, 0.05, 0.12};
const int columnCount = sizeof shares / sizeof *shares;

QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("—") : text;
}

QFont sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

int mm(const QPainter &painter, double millimetres)
{
    return qRound(millimetres * painter.device()->logicalDpiY() / 25.4);
}

// Text wrapped at word ends, or anywhere in a word longer than the box is
// wide; the box's height is ignored. Draws it when asked, and returns the
// height it takes: at least one line.
int wrapped(QPainter &painter, const QRect &box, int alignment, const QString &text, bool paint)
{
    const QRect tall(box.left(), box.top(), box.width(), 1000 * painter.fontMetrics().lineSpacing());
    const int byWords = alignment | Qt::AlignTop | Qt::TextWordWrap;
    const int flags = painter.boundingRect(tall, byWords, text).width() <= box.width()
                          ? byWords
                          : alignment | Qt::AlignTop | Qt::TextWrapAnywhere;
    const QRect needed = painter.boundingRect(tall, flags, text);
    if (paint)
        painter.drawText(tall, flags, text);
    return qMax(painter.fontMetrics().lineSpacing(), needed.height());
}
}

JobReport::JobReport(const QList<JobArea> &areas)
    : areas(areas)
{
}

QStringList JobReport::coverHeadings()
{
    return {tr("Item"), tr("Area / location"), tr("Coat"), tr("Rule set"), tr("Size"), tr("Readings"),
            tr("Unit"), tr("Mean"), tr("Min"),  tr("Max"),      tr("SD"),        tr("Verdict")};
}

QStringList JobReport::coverLine(const JobArea &area)
{
    const InspectionStatistics &s = area.statistics;
    const InspectionSettings &settings = s.settings();
    const int decimals = decimalsFor(settings.unit);
    const bool any = s.count() > 0;
    const AreaVerdict verdict = AreaVerdict::of(s, area.gauge.coverage);
    auto thickness = [&](double value) { return any ? QString::number(value, 'f', decimals) : QStringLiteral("—"); };
    const SamplingPlan plan = SamplingPlan::of(settings);
    const int taken = s.total();
    const QString readings = plan.isActive() ? tr("%1 of %2").arg(taken).arg(plan.readings) : QString::number(taken);
    const QString size = settings.areaSize > 0
                             ? QStringLiteral("%1 %2").arg(QString::number(settings.areaSize, 'f', 1),
                                                           settings.areaUnit)
                             : QStringLiteral("—");
    return {area.name,
            orDash(settings.job.area),
            orDash(settings.coat),
            ruleSetName(settings.ruleSet),
            size,
            readings,
            Thickness::unitText(settings.unit),
            thickness(s.mean()),
            thickness(s.minimum()),
            thickness(s.maximum()),
            s.count() > 1 ? QString::number(s.standardDeviation(), 'f', decimals) : QStringLiteral("—"),
            verdict.outcomeText(),
            verdict.reason()};
}

QString JobReport::inspectorsOf(const QList<JobArea> &areas)
{
    QStringList names;
    for (const JobArea &area : areas) {
        const QString name = area.statistics.settings().job.inspector.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names.join(QStringLiteral(", "));
}

QString JobReport::jobName() const
{
    return areas.isEmpty() ? QString() : areas.first().statistics.settings().job.project;
}

AreaVerdict::Outcome JobReport::overallVerdict() const
{
    QList<AreaVerdict::Outcome> outcomes;
    for (const JobArea &jobArea : areas)
        outcomes << AreaVerdict::of(jobArea.statistics, jobArea.gauge.coverage).outcome;
    return overallOutcome(outcomes);
}

bool JobReport::write(QIODevice *device)
{
    if (!created.isValid())
        created = QDateTime::currentDateTime();
    QPdfWriter writer(device);
    InspectionReport::setUp(writer, pageSize, tr("Job report: %1").arg(jobName()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page(0, 0, writer.width(), writer.height());
    const QFont body = sized(painter.font(), 9);
    painter.setFont(body);
    lineHeight = painter.fontMetrics().lineSpacing();
    const Letterhead letterhead(reportSettings);
    const int header = letterhead.headerHeight(painter);
    const QRect area(0, 0, page.width(), page.height() - 2 * lineHeight - header);

    // Each area's report is laid out first, so that every page can say how
    // many there are; its values are let go once drawn. The job is signed
    // once, at the end, so the areas' reports have no sign-off of their own.
    ReportSettings areaSettings = reportSettings;
    areaSettings.inspectedBy = SignOff();
    areaSettings.reviewedBy = SignOff();
    std::vector<std::unique_ptr<InspectionReport>> reports;
    int areaPages = 0;
    for (const JobArea &jobArea : areas) {
        reports.push_back(std::make_unique<InspectionReport>(jobArea.name, jobArea.readings, jobArea.statistics));
        reports.back()->setDate(created);
        reports.back()->setReportSettings(areaSettings);
        reports.back()->setPhotos(jobArea.photos);
        reports.back()->setGaugeRecord(jobArea.gauge);
        areaPages += reports.back()->layOut(painter, page);
        painter.setFont(body);
    }
    // The cover table goes on for as many pages as it needs: counted first,
    // then drawn.
    QList<int> coverStarts;
    for (int first = 0; first < areas.size() || coverStarts.isEmpty();) {
        coverStarts << first;
        first = drawCover(painter, area, first, false);
        painter.setFont(body);
    }
    pages = coverStarts.size() + areaPages + 1;
    int number = 0;
    auto drawPage = [&](const std::function<void()> &contents) {
        if (number > 0)
            writer.newPage();
        letterhead.drawHeader(painter, page.width());
        painter.translate(0, header);
        contents();
        painter.translate(0, -header);
        painter.setFont(body);
        Letterhead::drawFooter(painter, page, created, jobName(), ++number, pages);
    };
    for (int first : coverStarts)
        drawPage([&] { drawCover(painter, area, first, true); });
    for (auto &report : reports) {
        writer.newPage();
        report->draw(writer, painter, number + 1, pages);
        number += report->pageCount();
        painter.setFont(body);
    }
    drawPage([&] { drawSignOff(painter, area); });
    return painter.end();
}

// The title, the job's details and the overall verdict from the top of the
// cover; returns the y below them.
int JobReport::drawCoverHead(QPainter &painter, int width, bool paint)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 18, true));
    int y = 0;
    y += wrapped(painter, QRect(0, y, width, 0), Qt::AlignLeft,
                 reportSettings.title.isEmpty() ? tr("Coating thickness job report") : reportSettings.title, paint);
    y += lineHeight;
    QList<QPair<QString, QString>> details{{tr("Job"), orDash(jobName())},
                                           {tr("Client"), orDash(reportSettings.client)},
                                           {tr("Reference"), orDash(reportSettings.reference)}};
    if (!reportSettings.reportNumber.trimmed().isEmpty())
        details << qMakePair(tr("Report number"), reportSettings.reportNumber);
    const InspectionSettings first = areas.isEmpty() ? InspectionSettings() : areas.first().statistics.settings();
    details << qMakePair(tr("Structure"), orDash(first.job.structure))
            << qMakePair(tr("Date"), created.toString(QStringLiteral("yyyy-MM-dd")))
            << qMakePair(tr("Inspectors"), orDash(inspectorsOf(areas)))
            << qMakePair(tr("Areas"), QString::number(areas.size()));
    const int captionWidth = mm(painter, 35);
    for (const auto &line : details) {
        painter.setFont(sized(body, 11, true));
        if (paint)
            painter.drawText(QRect(0, y, captionWidth, lineHeight), Qt::AlignLeft | Qt::AlignTop, line.first);
        painter.setFont(sized(body, 11));
        y += wrapped(painter, QRect(captionWidth, y, width - captionWidth, 0), Qt::AlignLeft, line.second, paint);
    }

    const AreaVerdict::Outcome overall = overallVerdict();
    y += lineHeight;
    // Caption and verdict centred on one line.
    painter.setFont(sized(body, 20, true));
    const QRect line(0, y, width, painter.fontMetrics().lineSpacing());
    if (paint) {
        painter.setFont(sized(body, 13, true));
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, tr("Overall verdict"));
        const int verdictX = qMax(captionWidth, painter.fontMetrics().horizontalAdvance(tr("Overall verdict"))
                                                    + mm(painter, 4));
        painter.setFont(sized(body, 20, true));
        painter.setPen(QColor(AreaVerdict::colour(overall)));
        painter.drawText(line.adjusted(verdictX, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, AreaVerdict::text(overall));
        painter.setPen(Qt::black);
    }
    y += line.height();
    painter.setFont(body);
    y += wrapped(painter, QRect(0, y, width, 0), Qt::AlignLeft,
                 tr("The job is NOT VALID while a failed gauge check leaves readings of any area suspect; "
                    "otherwise it fails when any area fails, is incomplete while any area lacks readings its "
                    "sampling plan asks for or has nothing judged, and passes when every area passes."),
                 paint);
    // A calibration overdue on the report's date, once for each gauge.
    QStringList overdue;
    for (const JobArea &jobArea : areas) {
        for (const QString &warning : jobArea.gauge.overdueWarnings(created.date())) {
            if (!overdue.contains(warning))
                overdue << warning;
        }
    }
    painter.setPen(QColor(AreaVerdict::colour(AreaVerdict::Fail)));
    for (const QString &warning : overdue)
        y += wrapped(painter, QRect(0, y, width, 0), Qt::AlignLeft, warning, paint);
    painter.setPen(Qt::black);
    return y + lineHeight;
}

// The cover page, or a continuation of its table; returns the first area
// that did not fit. Draws nothing unless asked, so that the pages can be
// counted first.
int JobReport::drawCover(QPainter &painter, const QRect &area, int firstArea, bool paint)
{
    const QFont body = painter.font();
    int y = firstArea == 0 ? drawCoverHead(painter, area.width(), paint) : 0;
    if (firstArea > 0) {
        painter.setFont(sized(body, 11, true));
        if (paint)
            painter.drawText(0, painter.fontMetrics().ascent(), tr("Areas — continued"));
        y = 2 * lineHeight;
    }

    const QFont small = sized(body, 7.5);
    const QFont smallBold = sized(body, 7.5, true);
    const int gap = area.width() / 150;
    const int padding = mm(painter, 0.8);
    // Every cell wraps; a row is as tall as its tallest cell, and the reason
    // follows below it, from the second column on.
    auto row = [&](const QStringList &cells, bool heading, bool draw) {
        int height = 0;
        int x = 0;
        for (int c = 0; c < columnCount; ++c) {
            const int width = int(area.width() * shares[c]);
            const bool verdict = c == columnCount - 1 && !heading;
            painter.setFont(heading || verdict ? smallBold : small);
            if (verdict) {
                for (AreaVerdict::Outcome o : {AreaVerdict::Pass, AreaVerdict::Fail, AreaVerdict::Incomplete,
                                               AreaVerdict::NotValid}) {
                    if (cells.at(c) == AreaVerdict::text(o))
                        painter.setPen(QColor(AreaVerdict::colour(o)));
                }
            }
            height = qMax(height, wrapped(painter, QRect(x, y + padding, width - gap, 0), Qt::AlignLeft, cells.at(c),
                                          draw));
            painter.setPen(Qt::black);
            x += width;
        }
        const QString reason = heading ? QString() : cells.value(columnCount);
        if (!reason.isEmpty()) {
            painter.setFont(small);
            const int left = int(area.width() * shares[0]);
            height += wrapped(painter, QRect(left, y + padding + height, area.width() - left, 0), Qt::AlignLeft,
                              tr("Why: %1").arg(reason), draw);
        }
        return height + 2 * padding;
    };
    y += row(coverHeadings(), true, paint);
    if (paint) {
        painter.setPen(QPen(Qt::black, mm(painter, 0.2)));
        painter.drawLine(0, y, area.width(), y);
        painter.setPen(Qt::black);
    }
    int next = firstArea;
    for (; next < areas.size(); ++next) {
        const QStringList cells = coverLine(areas.at(next));
        const int height = row(cells, false, false);
        // A row that does not fit goes on the next page, unless it is the
        // page's first.
        if (next > firstArea && y + height > area.height())
            break;
        if (paint) {
            row(cells, false, true);
            painter.setPen(QPen(QColor(0xcf, 0xd8, 0xdc), mm(painter, 0.1)));
            painter.drawLine(0, y + height, area.width(), y + height);
            painter.setPen(Qt::black);
        }
        y += height;
    }
    painter.setFont(body);
    return next;
}

// The one page the job is signed on: what is signed for, then the
// "Inspected by" and "Reviewed by" blocks.
void JobReport::drawSignOff(QPainter &painter, const QRect &area)
{
    const QFont body = painter.font();
    painter.setFont(sized(body, 11, true));
    painter.drawText(0, painter.fontMetrics().ascent(), tr("Sign-off — %1").arg(jobName()));
    painter.setFont(body);
    const int y = 2 * lineHeight
                  + wrapped(painter, QRect(0, 2 * lineHeight, area.width(), 0), Qt::AlignLeft,
                            tr("Areas: %1. Overall verdict: %2.")
                                .arg(areas.size())
                                .arg(AreaVerdict::text(overallVerdict())),
                            true);
    Letterhead(reportSettings).drawSignOff(painter, area.adjusted(0, y + 2 * lineHeight, 0, 0));
    painter.setFont(body);
}
