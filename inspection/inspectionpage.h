#pragma once

#include "gaugecoverage.h"
#include "inspectionsettings.h"

#include <QWidget>

class InspectionStatistics;
class QLabel;

namespace Ui {
class InspectionPage;
}

// The "Inspection" tab: the job details and requirements of the item shown,
// its statistics and the verdict with one line per rule. The page edits a
// copy of the settings in the item's unit and hands every change back
// through settingsEdited(); the main window keeps them with the item.
class InspectionPage : public QWidget
{
    Q_OBJECT

public:
    explicit InspectionPage(QWidget *parent = nullptr);
    ~InspectionPage() override;

    // Shows settings already converted to the item's unit; emits nothing.
    void setSettings(const InspectionSettings &settings);
    InspectionSettings settings() const { return shown; }
    // With the coverage of the readings by gauge checks, which can make
    // the verdict NOT VALID and names missing checks, and the gauges that
    // took the readings ("MG-1", "2 gauges: MG-1, MG-2"; empty for none known).
    void showResults(const InspectionStatistics &statistics, const ItemCoverage &coverage = {},
                     const QString &gauges = {});
    // Lays the page out for the width of this widget (the viewport of the
    // scroll area that holds the page): the requirements beside the job
    // details and the statistics in two columns where they fit, one above
    // the other where they do not, so that the page needs no scrolling
    // sideways.
    void followWidthOf(QWidget *viewport);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void settingsEdited(const InspectionSettings &settings);
    void reportRequested();
    void jobReportRequested();

private:
    void edited();
    void showRequirements();
    void showRequirementsNote();
    void showRequiredReadings();
    int enteredCount() const;
    QString areaUnitShown() const;
    void roughnessChosen(int index);
    void addStatisticsRow(const QString &caption);
    void fitWidth(int width);
    void placeStatistics(int columns);
    void showPlan(const InspectionStatistics &statistics);

    Ui::InspectionPage *ui;
    InspectionSettings shown;
    QList<QLabel *> statisticsCaptions;
    QList<QLabel *> statisticsValues;
    int statisticsColumns = 0;
    QWidget *viewport = nullptr;
    bool showing = false; // true while the fields are being filled, not edited
};
