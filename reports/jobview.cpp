/*
 * Builds the job tab, a bold job title and a details button above a flat tree of areas, and turns
 * an area's statistics into the four cells that tree shows. line and waitingLine are static, so
 * the caller builds every row itself and hands the whole list to showJob, which replaces all rows
 * at once. showJob colours the verdict cell by matching its text against each outcome's text, and
 * marks the active row's name in bold. A double-click emits areaChosen with the row's index; the
 * details button is passed on as detailsRequested.
 */
#include "jobview.h"

#include "inspection/areaverdict.h"
#include "inspection/samplingplan.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

JobView::JobView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    title = new QLabel;
    title->setObjectName(QStringLiteral("lblJob"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *details = new QPushButton(tr("Job details…"));
    details->setObjectName(QStringLiteral("btnJobViewDetails"));
    top->addWidget(title, 1);
    top->addWidget(details);
    layout->addLayout(top);
    areas = new QTreeWidget;
    areas->setObjectName(QStringLiteral("twJobAreas"));
    areas->setRootIsDecorated(false);
    areas->setHeaderLabels({tr("Area"), tr("Progress"), tr("Verdict"), tr("Why")});
    areas->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    areas->header()->setStretchLastSection(true);
    layout->addWidget(areas);
    connect(details, &QPushButton::clicked, this, &JobView::detailsRequested);
    // The index is the item's top-level position, which is its position in the lines given to
    // showJob because the rows are added in that order.
    connect(areas, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { emit areaChosen(areas->indexOfTopLevelItem(item)); });
}

QStringList JobView::line(const QString &name, const InspectionStatistics &statistics, const ItemCoverage &coverage)
{
    const SamplingPlan plan = SamplingPlan::of(statistics.settings());
    const int taken = statistics.total();
    // Without an active sampling plan the count is worded here: 1 gives "1 reading", while 0 or 3
    // give "0 readings" and "3 readings".
    const QString progress = plan.isActive() ? plan.progressText(taken, statistics.spots().size())
                                             : taken == 1 ? tr("1 reading") : tr("%1 readings").arg(taken);
    const AreaVerdict verdict = AreaVerdict::of(statistics, coverage);
    return {name, progress, verdict.outcomeText(), verdict.reason()};
}

QStringList JobView::waitingLine(const QString &name)
{
    return {name, tr("reading…"), QString(), QString()};
}

void JobView::showJob(const QString &job, const QList<QStringList> &lines, int active)
{
    title->setText(tr("Job: %1").arg(job));
    areas->clear();
    for (int row = 0; row < lines.size(); ++row) {
        auto *item = new QTreeWidgetItem(areas, lines.at(row));
        // The outcome is recognised only from the cell's text, so a waiting line's empty verdict
        // keeps the default colour; value(2) also yields an empty string for a line of fewer than
        // three cells.
        const QString verdict = lines.at(row).value(2);
        for (AreaVerdict::Outcome outcome :
             {AreaVerdict::Pass, AreaVerdict::Fail, AreaVerdict::Incomplete, AreaVerdict::NotValid}) {
            if (verdict == AreaVerdict::text(outcome))
                item->setForeground(2, QColor(AreaVerdict::colour(outcome)));
        }
        QFont font = item->font(0);
        // Only the row whose index equals active is bold; an active of -1 or past the last row
        // leaves every name plain.
        font.setBold(row == active);
        item->setFont(0, font);
    }
}
