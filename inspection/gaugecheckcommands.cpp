/*
 * Adds the gauge commands to the Inspection tab and keeps two status-bar widgets up to date with
 * the session's gauges: the offer to register an unregistered gauge and the overdue warning. The
 * constructor adds "Verify gauge…" and "Gauge register…" under the verdict row and routes both of
 * SessionGauges' change signals to showConnected, which recomputes those widgets. verify runs the
 * check dialog while the session diverts the gauge's next reading to it, then stores the check
 * through SessionGauges::addCheck. openRegisterWith runs the register dialog with callbacks that
 * write straight to SessionGauges, and refreshes its list on each registerChanged. Outcomes leave
 * as message signals, apart from a refused check, which gets a warning box.
 */
#include "gaugecheckcommands.h"

#include "gaugecheckdialog.h"
#include "gaugeregisterdialog.h"
#include "inspectionpage.h"

#include "device/dmmdata.h"
#include "items/itemdata.h"
#include "session/session.h"
#include "session/sessiongauges.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

// offer and overdue belong to the status bar, while this object belongs to the page, so it is
// destroyed when the page is.
GaugeCheckCommands::GaugeCheckCommands(Session *session, InspectionPage *page, QStatusBar *statusBar)
    : QObject(page)
    , session(session)
    , statusBar(statusBar)
    , offer(new QPushButton(statusBar))
    , overdue(new QLabel(statusBar))
{
    // In a row of their own under the tab's own commands, which leave no
    // room beside them.
    auto *pageLayout = qobject_cast<QBoxLayout *>(page->layout());
    // If the page's layout is not a box layout, or it has no child layout named verdictLayout, the
    // two buttons are never created. The status-bar widgets are still set up.
    auto *verdictRow = page->findChild<QBoxLayout *>(QStringLiteral("verdictLayout"));
    if (pageLayout && verdictRow) {
        auto *verify = new QPushButton(tr("Verify gauge…"), page);
        verify->setObjectName(QStringLiteral("btnVerifyGauge"));
        auto *gaugeRegister = new QPushButton(tr("Gauge register…"), page);
        gaugeRegister->setObjectName(QStringLiteral("btnGaugeRegister"));
        auto *commands = new QHBoxLayout;
        commands->addStretch();
        commands->addWidget(verify);
        commands->addWidget(gaugeRegister);
        // indexOf + 1 puts the new row directly below the verdict row.
        pageLayout->insertLayout(pageLayout->indexOf(verdictRow) + 1, commands);
        connect(verify, &QPushButton::clicked, this, &GaugeCheckCommands::verify);
        connect(gaugeRegister, &QPushButton::clicked, this, &GaugeCheckCommands::openRegister);
    }
    offer->setObjectName(QStringLiteral("registerOffer"));
    offer->setFlat(true);
    offer->hide();
    overdue->setObjectName(QStringLiteral("calibrationOverdue"));
    overdue->setStyleSheet(QStringLiteral("color: #c62828"));
    overdue->hide();
    statusBar->addPermanentWidget(offer);
    statusBar->addPermanentWidget(overdue);
    connect(offer, &QPushButton::clicked, this, [this] {
        // The connected gauge is looked up at click time, so the entry offered is always the gauge
        // connected now.
        openRegisterWith(GaugeRegister::entryFor(this->session->gauges()->connected()));
    });
    SessionGauges *gauges = session->gauges();
    // Both signals lead to showConnected: registering the gauge hides the offer, and a changed due
    // date updates the warning. Nothing calls it here, so both widgets stay hidden until the first
    // signal.
    connect(gauges, &SessionGauges::connectedChanged, this, &GaugeCheckCommands::showConnected);
    connect(gauges, &SessionGauges::registerChanged, this, &GaugeCheckCommands::showConnected);
}

void GaugeCheckCommands::verify()
{
    SessionGauges *gauges = session->gauges();
    const ItemData *item = session->activeItem();
    // Without an active item, the check is taken in µm.
    GaugeCheckDialog dialog(gauges->gaugeRegister().gauges(), gauges->connected(),
                            item ? item->unit() : QStringLiteral("um"), statusBar->window());
    // Both connections end with the stack-allocated dialog. The dialog itself withdraws a pending
    // request when it closes.
    connect(&dialog, &GaugeCheckDialog::readingWanted, session, &Session::divertNextReading);
    connect(session, &Session::readingDiverted, &dialog, &GaugeCheckDialog::takeReading);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const GaugeCheck check = dialog.check();
    QString why;
    // The dialog has already closed by now, so a check that addCheck refuses is dropped after the
    // warning.
    if (!gauges->addCheck(check, &why)) {
        QMessageBox::warning(statusBar->window(), QString(), why);
        return;
    }
    emit message(tr("Gauge check kept: %1, %2.")
                     .arg(check.description(), check.passed() ? tr("passed") : tr("failed")));
}

void GaugeCheckCommands::openRegister()
{
    openRegisterWith({});
}

void GaugeCheckCommands::openRegisterWith(const RegisteredGauge &entry)
{
    SessionGauges *gauges = session->gauges();
    GaugeRegisterDialog dialog(
        [gauges](const RegisteredGauge &changed, QString *why) { return gauges->putGauge(changed, why); },
        [gauges](const QString &serial, const QString &probe) { gauges->removeGauge(serial, probe); },
        statusBar->window());
    dialog.showEntries(gauges->gaugeRegister().gauges());
    // The dialog is the context object, so this connection ends when the dialog goes out of scope
    // at the end of the method.
    connect(gauges, &SessionGauges::registerChanged, &dialog,
            [&dialog, gauges] { dialog.showEntries(gauges->gaugeRegister().gauges()); });
    dialog.edit(entry);
    dialog.exec();
}

void GaugeCheckCommands::showConnected()
{
    const GaugeIdentity connected = session->gauges()->connected();
    const GaugeRegister &gaugeRegister = session->gauges()->gaugeRegister();
    const RegisteredGauge *entry = connected.isNull() ? nullptr : gaugeRegister.find(connected.serial, connected.probe);
    offer->setVisible(!connected.isNull() && !entry);
    if (offer->isVisible())
        offer->setText(tr("Gauge %1 is not in the register: add it…").arg(connected.serial));
    // The single entry is wrapped in a one-entry register so that only the connected gauge's dates
    // are judged.
    const QStringList warnings = entry ? GaugeRegister({*entry}).overdueWarnings(QDate::currentDate()) : QStringList();
    // warn is computed before the label changes. A repeated signal with the same first warning
    // therefore emits no second message; the message goes out only when the text is new.
    const bool warn = !warnings.isEmpty() && overdue->text() != warnings.first();
    overdue->setText(warnings.value(0));
    overdue->setVisible(!warnings.isEmpty());
    if (warn)
        emit message(warnings.first());
}
