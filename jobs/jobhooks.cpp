// The main window's side of jobs: the items whose job details share a
// project form a job, written as one job report; the number of readings an
// inspector enters for a rule set is offered again on the next area.
#include "app/widget.h"

#include "inspection/inspectionpage.h"
#include "reports/inspectionreport.h"
#include "session/itemphotos.h"
#include "items/tvitemmodel.h"
#include "reports/jobreport.h"

#include <QLocale>

namespace {
// Every item of the tree, in the order shown.
QList<ItemData *> itemsOf(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QList<ItemData *> items;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex node = model->index(row, 0, parent);
        if (auto *item = node.data(TvItemModel::ItemDataRole).value<ItemData *>())
            items << item;
        items << itemsOf(model, node);
    }
    return items;
}
}

void Widget::initJobs()
{
    connect(inspectionPage, &InspectionPage::jobReportRequested, this, &Widget::slotJobReport);
}

// A rule set whose count the inspector enters starts with the count of the
// last other item under the same rule set.
InspectionSettings Widget::withEnteredCount(InspectionSettings edited) const
{
    if (!activeItem || edited.requiredReadings > 0 || edited.ruleSet == activeItem->inspection().ruleSet)
        return edited;
    for (const ItemData *item : itemsOf(itemModel)) {
        const InspectionSettings other = item->inspection();
        if (item != activeItem && other.ruleSet == edited.ruleSet && other.requiredReadings > 0)
            edited.requiredReadings = other.requiredReadings;
    }
    return edited;
}

void Widget::slotJobReport()
{
    const QString project = activeItem ? activeItem->inspection().job.project : QString();
    if (project.isEmpty())
        return;
    savePdfReport(tr("Save the job report"), tr("%1 job report").arg(project), tr("The job report is saved to %1."),
                  tr("The job report could not be saved."), [this, &project](QIODevice *device) {
                      QList<JobArea> areas;
                      for (ItemData *item : itemsOf(itemModel)) {
                          if (item->inspection().job.project != project)
                              continue;
                          loadStoredReadings(item, true);
                          // Each area in the unit its requirements were entered in.
                          const InspectionSettings settings = item->inspection();
                          areas << JobArea{item->name(), item->dataList(),
                                           InspectionStatistics::of(item->dataList(), settings.unit, settings),
                                           photos->photos(item)};
                      }
                      JobReport report(areas);
                      report.setPageSize(InspectionReport::pageSizeFor(QLocale()));
                      report.setReportSettings(ReportSettings::load());
                      return report.write(device);
                  });
}
