#pragma once

#include <QObject>

class DMMChart;
class DataModel;
class Histogram;
class InspectionPage;
class QTabWidget;
class Session;
class UpdateThrottle;
struct InspectionSettings;

// The "Inspection" tab: the active item's job details and requirements, its
// running statistics and verdict, and the marks that its requirements add to
// the table, the histogram and the trend chart.
class InspectionCommands : public QObject
{
    Q_OBJECT

public:
    InspectionCommands(Session *session, QTabWidget *tabs, DataModel *model, Histogram *histogram, DMMChart *chart,
                       QObject *parent = nullptr);

    InspectionPage *page() const { return inspectionPage; }
    // The page shows the active item's settings in the item's unit.
    void reload();
    void settingsEdited(const InspectionSettings &edited);

private:
    InspectionSettings withEnteredCount(InspectionSettings edited) const;
    void showResults();
    void showVerdict();

    Session *session;
    DataModel *model;
    Histogram *histogram;
    DMMChart *chart;
    InspectionPage *inspectionPage;
    // The running figures are shown at most 25 times a second.
    UpdateThrottle *refresh;
};
