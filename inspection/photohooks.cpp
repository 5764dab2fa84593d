// The main window's side of the items' photos: the strip on the Inspection
// tab shows the active item's photos, files dropped on the tab are added,
// and every change goes to the session store.
#include "app/widget.h"

#include "inspection/inspectionpage.h"
#include "inspection/itemphotos.h"
#include "inspection/photostrip.h"
#include "store/sessionstore.h"

#include <QBoxLayout>
#include <QMessageBox>

void Widget::initPhotos()
{
    photos = new ItemPhotos(
        [this](const ItemData *item) {
            return sessionStore && storeIds.contains(item) ? sessionStore->loadPhotos(storeIds.value(item))
                                                           : QList<StoredPhoto>();
        },
        [this](const ItemData *item, StoreChange::Kind kind, const StoredPhoto &photo) {
            if (sessionStore && storeIds.contains(item))
                sessionStore->changePhoto(storeIds.value(item), kind, photo);
        },
        this);
    auto *strip = new PhotoStrip;
    static_cast<QBoxLayout *>(inspectionPage->layout())->addWidget(strip);

    // The files are read off the window's thread; the strip shows how far
    // that has come, and the files refused are named when all are read.
    const auto add = [this](const QStringList &files) {
        if (activeItem)
            photos->add(activeItem, files);
    };
    connect(photos, &ItemPhotos::progress, strip, &PhotoStrip::showProgress);
    connect(photos, &ItemPhotos::refused, this, [this](const QStringList &reasons) {
        QMessageBox::warning(this, QString(), reasons.join(QLatin1Char('\n')));
    });
    connect(strip, &PhotoStrip::addRequested, this, add);
    acceptImageDrops(inspectionPage, add);
    connect(strip, &PhotoStrip::removeRequested, this, [this](const QString &key) {
        if (activeItem)
            photos->remove(activeItem, key);
    });
    connect(strip, &PhotoStrip::captionEdited, this, [this](const QString &key, const QString &caption) {
        if (activeItem)
            photos->setCaption(activeItem, key, caption);
    });
    connect(photos, &ItemPhotos::changed, strip, [this, strip](const ItemData *item) {
        if (item == activeItem)
            strip->setPhotos(photos->photos(item));
    });
}

void Widget::showPhotos()
{
    // A store not checked yet is not read: the photos show once it is.
    const bool readable = activeItem && (!sessionStore || sessionStore->mode() != SessionStore::Mode::Checking);
    inspectionPage->findChild<PhotoStrip *>()->setPhotos(readable ? photos->photos(activeItem)
                                                                  : QList<StoredPhoto>());
}
