/*
 * Adds the "Job details…" command to the Inspection page and a "Job" tab that lists the active
 * item's job areas with their progress and verdicts. showTab adds or removes the tab as the active
 * item gains or loses a job; many session signals only request a refresh through the throttle, and
 * refresh does nothing unless the tab is current. Area lines are built in the order of
 * Session::jobAreas, and the areaChosen handler uses that same list to map a clicked row back to
 * an item.
 */
#include "jobcommands.h"

#include "jobdetailsdialog.h"
#include "jobview.h"

#include "charts/updatethrottle.h"
#include "inspection/inspectionpage.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "session/sessiongauges.h"
#include "session/storelink.h"
#include "store/sessionstore.h"

#include <QPushButton>
#include <QTabWidget>

// Parented to the page, so the commands live as long as it does.
JobCommands::JobCommands(Session *session, InspectionPage *page, QTabWidget *tabs)
    : QObject(page)
    , session(session)
    , page(page)
    , tabs(tabs)
{
    auto *details = new QPushButton(tr("Job details…"));
    details->setObjectName(QStringLiteral("btnJobDetails"));
    page->addJobCommand(details);
    connect(details, &QPushButton::clicked, this, &JobCommands::editDetails);

    view = new JobView(tabs);
    view->setObjectName(QStringLiteral("jobView"));
    view->hide();
    connect(view, &JobView::detailsRequested, this, &JobCommands::editDetails);
    // The job's areas are fetched again and the row is bounds-checked, since the list may have
    // changed since the tab was drawn.
    connect(view, &JobView::areaChosen, this, [this](int row) {
        const QList<ItemData *> areas = this->session->jobAreas(Session::jobOf(this->session->activeItem()));
        if (row >= 0 && row < areas.size())
            this->session->activate(this->session->indexOf(areas.at(row)));
    });

    throttle = new UpdateThrottle(500, [this] { refresh(); }, this);
    // Changes that can add or remove the job call showTab directly; it requests a refresh as well.
    connect(session, &Session::activeItemChanged, this, &JobCommands::showTab);
    connect(session, &Session::settingsChanged, this, &JobCommands::showTab);
    connect(session, &Session::activeItemReleased, this, &JobCommands::showTab);
    for (auto changed : {&Session::statisticsChanged, &Session::readingsReplaced, &Session::storeChecked})
        connect(session, changed, throttle, &UpdateThrottle::request);
    connect(session, &Session::jobChanged, throttle, &UpdateThrottle::request);
    connect(session->gauges(), &SessionGauges::checksChanged, throttle, &UpdateThrottle::request);
    connect(session->storeLink(), &StoreLink::readingsArrived, throttle, &UpdateThrottle::request);
    // Switching tabs requests a refresh, so a tab skipped while hidden is filled once it is shown.
    connect(tabs, &QTabWidget::currentChanged, throttle, &UpdateThrottle::request);
    // Matches the tab to the item that is active when the commands are created.
    showTab();
}

void JobCommands::editDetails()
{
    const QString name = Session::jobOf(session->activeItem());
    if (name.isEmpty())
        return;
    JobDetailsDialog dialog(session->job(name), page->window());
    // The job is changed only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        session->setJob(dialog.job());
}

// The tab is there only while the active item has a job, so the tabs are
// as they were for an item without one.
void JobCommands::showTab()
{
    const bool job = !Session::jobOf(session->activeItem()).isEmpty();
    const int index = tabs->indexOf(view);
    if (job && index < 0)
        tabs->addTab(view, QIcon(QStringLiteral(":/image/calculate.png")), tr("Job"));
    else if (!job && index >= 0)
        tabs->removeTab(index);
    throttle->request();
}

// Areas whose readings are not read yet are read on their threads, once
// the store can be read, and shown when they are in.
void JobCommands::refresh()
{
    // Counting is skipped while another tab is shown.
    if (tabs->currentWidget() != view)
        return;
    const QString job = Session::jobOf(session->activeItem());
    const QList<ItemData *> areas = session->jobAreas(job);
    QList<QStringList> lines;
    for (ItemData *item : areas) {
        StoreLink *link = session->storeLink();
        // Loading starts only once the store can be read; until then the area shows as waiting,
        // and storeChecked or readingsArrived bring a new refresh.
        if (link->isUnloaded(item) && session->store()->canRead())
            session->loadReadings(item);
        if (link->isUnloaded(item) || link->isLoading(item)) {
            lines << JobView::waitingLine(item->name());
            continue;
        }
        const InspectionSettings settings = item->inspection();
        // Each area's statistics are computed in that area's own unit and settings.
        lines << JobView::line(item->name(), InspectionStatistics::of(item->dataList(), settings.unit, settings),
                               session->gauges()->coverageOf(item));
    }
    // An active item that is not among the areas gives -1.
    view->showJob(job, lines, areas.indexOf(session->activeItem()));
}
