#pragma once

#include "inspection/gaugecoverage.h"
#include "inspection/inspectionstatistics.h"

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;

// The "Job" tab: the areas of the active item's job together, each with
// its progress and verdict at a glance, and the job's details.
class JobView : public QWidget
{
    Q_OBJECT

public:
    explicit JobView(QWidget *parent = nullptr);

    // An area's line: its name, "20 of 45 readings" (or the readings taken
    // where no sampling plan applies), its verdict by its rules and its
    // gauge checks, and why it does not pass.
    static QStringList line(const QString &name, const InspectionStatistics &statistics,
                            const ItemCoverage &coverage);
    // A line for an area whose readings are still being read.
    static QStringList waitingLine(const QString &name);

    // Shows the job's name and its areas' lines, the active one marked.
    void showJob(const QString &job, const QList<QStringList> &lines, int active);

signals:
    void detailsRequested();
    // The area of that row was double-clicked.
    void areaChosen(int row);

private:
    QLabel *title;
    QTreeWidget *areas;
};
