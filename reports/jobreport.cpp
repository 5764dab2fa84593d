#include "jobreport.h"

#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"

#include "reports/inspectionreport.h"
#include "inspection/thickness.h"

#include <QPainter>
#include <QPdfWriter>

#include <memory>

namespace {
// The share of the page width each column of the cover table takes.
const double shares[] = {0.09, 0.12, 0.09, 0.11, 0.08, 0.11, 0.05, 0.06, 0.06, 0.06, 0.05, 0.12};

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
            AreaVerdict::of(s).outcomeText()};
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

bool JobReport::write(QIODevice *device)
{
    if (!created.isValid())
        created = QDateTime::currentDateTime();
    QPdfWriter writer(device);
    const QString project = areas.isEmpty() ? QString() : areas.first().statistics.settings().job.project;
    InspectionReport::setUp(writer, pageSize, tr("Job report: %1").arg(project));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const QRect page(0, 0, writer.width(), writer.height());
    const QFont body = sized(painter.font(), 9);
    painter.setFont(body);
    lineHeight = painter.fontMetrics().lineSpacing();

    // Each area's report is laid out first, so that every page can say how
    // many there are; its values are let go once drawn.
    std::vector<std::unique_ptr<InspectionReport>> reports;
    int areaPages = 0;
    for (const JobArea &area : areas) {
        reports.push_back(std::make_unique<InspectionReport>(area.name, area.readings, area.statistics));
        reports.back()->setDate(created);
        reports.back()->setReportSettings(reportSettings);
        reports.back()->setPhotos(area.photos);
        areaPages += reports.back()->layOut(painter, page);
        painter.setFont(body);
    }
    // The cover table goes on for as many pages as it needs.
    int coverPages = 0;
    for (int first = 0; first < areas.size() || coverPages == 0;) {
        if (coverPages > 0)
            writer.newPage();
        first = drawCover(painter, page, first);
        ++coverPages;
    }
    pages = coverPages + areaPages;
    int number = coverPages;
    for (auto &report : reports) {
        writer.newPage();
        report->draw(writer, painter, number + 1, pages);
        number += report->pageCount();
        painter.setFont(body);
    }
    return painter.end();
}

// The cover page, or a continuation of its table; returns the first area
// that did not fit.
int JobReport::drawCover(QPainter &painter, const QRect &page, int firstArea)
{
    const QFont body = painter.font();
    int y = 0;
    if (firstArea == 0) {
        const InspectionSettings first = areas.isEmpty() ? InspectionSettings() : areas.first().statistics.settings();
        painter.setFont(sized(body, 18, true));
        y += painter.fontMetrics().height();
        painter.drawText(0, y, tr("Coating thickness job report"));
        painter.setFont(sized(body, 11));
        y += lineHeight;
        const QList<QPair<QString, QString>> details{{tr("Project"), orDash(first.job.project)},
                                                     {tr("Structure"), orDash(first.job.structure)},
                                                     {tr("Inspector"), orDash(inspectorsOf(areas))},
                                                     {tr("Date"), created.toString(QStringLiteral("yyyy-MM-dd"))},
                                                     {tr("Areas"), QString::number(areas.size())}};
        const int captionWidth = page.width() / 5;
        for (const auto &line : details) {
            y += painter.fontMetrics().lineSpacing();
            painter.setFont(sized(body, 11, true));
            painter.drawText(0, y, line.first);
            painter.setFont(sized(body, 11));
            painter.drawText(captionWidth, y, painter.fontMetrics().elidedText(line.second, Qt::ElideRight,
                                                                               page.width() - captionWidth));
        }

        QList<AreaVerdict::Outcome> outcomes;
        for (const JobArea &area : areas)
            outcomes << AreaVerdict::of(area.statistics).outcome;
        const AreaVerdict::Outcome overall = overallOutcome(outcomes);
        y += lineHeight * 2;
        painter.setFont(sized(body, 13, true));
        painter.drawText(0, y, tr("Overall verdict"));
        const int verdictX = painter.fontMetrics().horizontalAdvance(tr("Overall verdict")) + captionWidth / 4;
        painter.setFont(sized(body, 20, true));
        painter.setPen(QColor(AreaVerdict::colour(overall)));
        painter.drawText(verdictX, y + painter.fontMetrics().descent(), AreaVerdict::text(overall));
        painter.setPen(Qt::black);
        painter.setFont(body);
        y += lineHeight;
        painter.drawText(QRect(0, y, page.width(), lineHeight * 2), Qt::AlignLeft | Qt::TextWordWrap,
                         tr("The job passes when every area passes; it is incomplete while any area lacks "
                            "readings its sampling plan asks for or has nothing judged."));
        y += lineHeight * 3;
    }

    const QFont small = sized(body, 7.5);
    const QFont smallBold = sized(body, 7.5, true);
    painter.setFont(small);
    const int rowHeight = painter.fontMetrics().lineSpacing() + painter.fontMetrics().lineSpacing() / 3;
    const int gap = page.width() / 150;
    auto row = [&](const QStringList &cells, bool heading) {
        int x = 0;
        painter.setFont(heading ? smallBold : small);
        // A heading wider than its column goes on on a second line; a
        // value is cut.
        const int flags = heading ? Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap : Qt::AlignLeft | Qt::AlignVCenter;
        int height = rowHeight;
        for (int c = 0; heading && c < cells.size(); ++c) {
            const QRect room(0, 0, int(page.width() * shares[c]) - gap, 4 * rowHeight);
            height = qMax(height, painter.boundingRect(room, flags, cells.at(c)).height() + rowHeight
                                      - painter.fontMetrics().lineSpacing());
        }
        for (int c = 0; c < cells.size(); ++c) {
            const int width = int(page.width() * shares[c]);
            if (c == cells.size() - 1 && !heading) {
                for (AreaVerdict::Outcome o : {AreaVerdict::Pass, AreaVerdict::Fail, AreaVerdict::Incomplete}) {
                    if (cells.at(c) == AreaVerdict::text(o))
                        painter.setPen(QColor(AreaVerdict::colour(o)));
                }
                painter.setFont(smallBold);
            }
            const QString text = heading ? cells.at(c)
                                         : painter.fontMetrics().elidedText(cells.at(c), Qt::ElideRight, width - gap);
            painter.drawText(QRect(x, y, width - gap, height), flags, text);
            painter.setPen(Qt::black);
            x += width;
        }
        y += height;
    };
    row(coverHeadings(), true);
    painter.drawLine(0, y, page.width(), y);
    int next = firstArea;
    const int bottom = page.height() - rowHeight;
    for (; next < areas.size() && (next == firstArea || y + rowHeight <= bottom); ++next)
        row(coverLine(areas.at(next)), false);
    painter.setFont(body);
    return next;
}
