#include "gaugedownload.h"

#include "dlgdownload.h"
#include "gaugecommands.h"
#include "interfaces.h"

#include "items/tvitemmodel.h"
#include "session/session.h"

#include <QMessageBox>

GaugeDownload::GaugeDownload(Session *session, GaugeCommands *gauge, IMyDmm *myDmm, QWidget *window)
    : QObject(window)
    , session(session)
    , gauge(gauge)
    , myDmm(myDmm)
    , window(window)
{
}

void GaugeDownload::download()
{
    if (!gauge->isOpen() || !myDmm)
        return;
    // The previous readings stay until the first new one arrives: a gauge
    // that sends nothing must not cost them.
    session->activate(session->itemModel()->index(0, 0));
    tally.start();
    myDmm->readStore();

    auto *dialog = new DlgDownload(window);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(this, &GaugeDownload::progress, dialog, &DlgDownload::updatePos);
    dialog->exec();
    report();
}

// Says what a download that fell short delivered, once its dialog has closed.
void GaugeDownload::report()
{
    QString text;
    switch (tally.outcome()) {
    case DownloadTally::Complete:
        return;
    case DownloadTally::NoAnswer:
        text = tr("The gauge did not answer the download request.");
        break;
    case DownloadTally::Empty:
        text = tr("The gauge sent no readings.");
        break;
    case DownloadTally::Incomplete:
        text = tr("Download incomplete: %1 of %2 readings received").arg(tally.readings()).arg(tally.announced());
        break;
    }
    emit message(text);
    QMessageBox::warning(window, QString(), text);
}

void GaugeDownload::storeCount(int total, int num)
{
    tally.progress(total, num);
    emit progress(total, num);
}

// A plug-in that emits no record has nothing to store.
void GaugeDownload::displayStore(const DmmData *data)
{
    if (!data)
        return;
    const ItemData *item = session->activeItem();
    const bool first = item && item->type() == ItemData::StoreData && tally.received();
    session->addStoredReading(const_cast<DmmData *>(data), first);
}
