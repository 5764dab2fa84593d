/*
 * Connects a photo strip, added to the Inspection page, to the session's photos. Requests from the
 * strip and files dropped on the page become add, remove and caption calls for the active item;
 * each does nothing when no item is active. The strip is rebuilt by show whenever the active item,
 * the readings or the store check changes. The changed signal refreshes it only when the change is
 * about the active item.
 */
#include "photocommands.h"

#include "inspectionpage.h"
#include "photostrip.h"

#include "session/itemphotos.h"
#include "session/session.h"
#include "store/sessionstore.h"

#include <QBoxLayout>
#include <QMessageBox>

PhotoCommands::PhotoCommands(Session *session, InspectionPage *page)
    : QObject(page)
    , session(session)
    , page(page)
    , strip(new PhotoStrip)
{
    static_cast<QBoxLayout *>(page->layout())->addWidget(strip);
    ItemPhotos *photos = session->photos();
    connect(photos, &ItemPhotos::progress, strip, &PhotoStrip::showProgress);
    // All refusals from one add call appear in a single warning, one line per file, over the
    // page's window.
    connect(photos, &ItemPhotos::refused, this, [this](const QStringList &reasons) {
        QMessageBox::warning(this->page->window(), QString(), reasons.join(QLatin1Char('\n')));
    });
    connect(strip, &PhotoStrip::addRequested, this, &PhotoCommands::add);
    acceptImageDrops(page, [this](const QStringList &files) { add(files); });
    connect(strip, &PhotoStrip::removeRequested, this, [this, photos](const QString &key) {
        if (ItemData *item = this->session->activeItem())
            photos->remove(item, key);
    });
    connect(strip, &PhotoStrip::captionEdited, this, [this, photos](const QString &key, const QString &caption) {
        if (ItemData *item = this->session->activeItem())
            photos->setCaption(item, key, caption);
    });
    // A change to another item's photos, such as an add finishing after the user switched items,
    // leaves the strip alone.
    connect(photos, &ItemPhotos::changed, strip, [this, photos](const ItemData *item) {
        if (item == this->session->activeItem())
            strip->setPhotos(photos->photos(item));
    });
    connect(session, &Session::activeItemChanged, this, &PhotoCommands::show);
    connect(session, &Session::activeItemReleased, this, &PhotoCommands::show);
    connect(session, &Session::readingsReplaced, this, &PhotoCommands::show);
    connect(session, &Session::storeChecked, this, &PhotoCommands::show);
}

// The files are read off the window's thread; the strip shows how far that
// has come, and the files refused are named when all are read.
void PhotoCommands::add(const QStringList &files)
{
    if (ItemData *item = session->activeItem())
        session->photos()->add(item, files);
}

// A store not checked yet is not read: the photos show once it is.
void PhotoCommands::show()
{
    ItemData *item = session->activeItem();
    // An empty strip is also shown when no item is active.
    const bool readable = item && session->store()->mode() != SessionStore::Mode::Checking;
    strip->setPhotos(readable ? session->photos()->photos(item) : QList<StoredPhoto>());
}
