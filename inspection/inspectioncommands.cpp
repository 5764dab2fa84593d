#include "inspectioncommands.h"

#include "inspectionpage.h"

#include "charts/dmmchart.h"
#include "charts/histogram.h"
#include "charts/updatethrottle.h"
#include "items/datamodel.h"
#include "session/session.h"
#include "session/sessiongauges.h"

#include <QScrollArea>
#include <QTabWidget>

InspectionCommands::InspectionCommands(Session *session, QTabWidget *tabs, DataModel *model, Histogram *histogram,
                                       DMMChart *chart, QObject *parent)
    : QObject(parent)
    , session(session)
    , model(model)
    , histogram(histogram)
    , chart(chart)
{
    inspectionPage = new InspectionPage;
    // Scrolled, so that the page does not set a minimum size to the window.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("inspectionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inspectionPage);
    inspectionPage->followWidthOf(scroll->viewport());
    const int tab = tabs->addTab(scroll, QIcon(QStringLiteral(":/image/calculate.png")), tr("Inspection"));
    // An item without requirements is counted only while its figures show.
    connect(tabs, &QTabWidget::currentChanged, this,
            [this, tab](int current) { this->session->setStatisticsWanted(current == tab); });
    refresh = new UpdateThrottle(40, [this] { showVerdict(); }, this);
    connect(inspectionPage, &InspectionPage::settingsEdited, this, &InspectionCommands::settingsEdited);
    connect(session, &Session::statisticsChanged, refresh, &UpdateThrottle::request);
    connect(session, &Session::statisticsRecounted, this, &InspectionCommands::showResults);
    connect(session, &Session::activeItemChanged, this, &InspectionCommands::reload);
    connect(session, &Session::activeItemReleased, this, &InspectionCommands::reload);
    connect(session, &Session::readingsReplaced, this, &InspectionCommands::reload);
    connect(session->gauges(), &SessionGauges::checksChanged, this, &InspectionCommands::showResults);
}

// The figures and the verdict, which a failed gauge check can make NOT
// VALID; the readings it made suspect are marked in the table.
void InspectionCommands::showVerdict()
{
    const ItemData *item = session->activeItem();
    const SessionGauges *gauges = session->gauges();
    const ItemCoverage coverage = item ? gauges->coverageOf(item) : ItemCoverage();
    inspectionPage->showResults(session->statistics(), coverage, item ? item->gauges().text() : QString());
    model->setSuspect(item ? gauges->suspectReadings(item) : QList<int>(), coverage.failedCheck.description);
}

void InspectionCommands::reload()
{
    const ItemData *item = session->activeItem();
    inspectionPage->setEnabled(item);
    inspectionPage->setSettings(item ? item->inspection().convertedTo(item->unit()) : InspectionSettings());
    session->recountStatistics();
}

void InspectionCommands::settingsEdited(const InspectionSettings &edited)
{
    if (!session->activeItem())
        return;
    const InspectionSettings settings = withEnteredCount(edited);
    if (settings != edited)
        inspectionPage->setSettings(settings);
    session->setInspection(settings);
}

// A rule set whose count the inspector enters starts with the count of the
// last other item under the same rule set.
InspectionSettings InspectionCommands::withEnteredCount(InspectionSettings edited) const
{
    const ItemData *active = session->activeItem();
    if (edited.requiredReadings > 0 || edited.ruleSet == active->inspection().ruleSet)
        return edited;
    for (const ItemData *item : session->items()) {
        const InspectionSettings other = item->inspection();
        if (item != active && other.ruleSet == edited.ruleSet && other.requiredReadings > 0)
            edited.requiredReadings = other.requiredReadings;
    }
    return edited;
}

// Out-of-limit values in the table, the limits as lines on the trend chart,
// and on the histogram, whose classes then fit the readings; settings
// without requirements have none of them.
void InspectionCommands::showResults()
{
    const InspectionSettings &settings = session->statistics().settings();
    showVerdict();
    model->setReadingLimits(settings.readingLimits());
    chart->setReferences(referenceLines(settings));
    histogram->setMarks(histogramMarks(settings));
}
