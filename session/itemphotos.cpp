/*
 * Keeps each item's photos in a cache that the load callback fills on first use, and passes every
 * change to the save callback. add() converts a picture file with jpegFrom(), gives it a new UUID
 * key, the current time in milliseconds and the file's base name as caption, then appends, saves
 * and emits changed(). remove() and setCaption() find photos by key in the same cached list, which
 * listOf() returns by reference so that edits change the cache itself.
 */
#include "itemphotos.h"

#include "items/itemdata.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QUuid>

namespace {
const int jpegQuality = 85;
// A file larger than this is no photo to keep.
const qint64 maxFileSize = 256 * 1024 * 1024;
}

ItemPhotos::ItemPhotos(Loader load, Saver save, QObject *parent)
    : QObject(parent)
    , load(std::move(load))
    , save(std::move(save))
{
}

QList<StoredPhoto> &ItemPhotos::listOf(const ItemData *item)
{
    auto found = cache.find(item);
    if (found == cache.end()) {
        // load runs once per item; the destroyed connection drops the entry so a later item at the
        // same address loads afresh.
        found = cache.insert(item, load(item));
        // A deleted item's photos are gone with it; its address may be
        // given to another item.
        connect(item, &QObject::destroyed, this, [this, item] { cache.remove(item); });
    }
    return *found;
}

QList<StoredPhoto> ItemPhotos::photos(const ItemData *item)
{
    return listOf(item);
}

QByteArray ItemPhotos::jpegFrom(const QString &file, QString *error)
{
    QImageReader reader(file);
    // Photos from cameras and phones are turned upright as they are shown.
    reader.setAutoTransform(true);
    QImage image;
    // A path that is no regular file, or one over maxFileSize, leaves the image null and ends in
    // the error below.
    if (QFileInfo(file).isFile() && QFileInfo(file).size() <= maxFileSize) {
        // For example, a 4000×3000 picture is decoded at 2000×1500.
        const QSize size = reader.size();
        // Large pictures are decoded at their final size, which also keeps
        // a huge one from filling the memory.
        if (size.isValid() && qMax(size.width(), size.height()) > ItemPhotos::maxSide)
            reader.setScaledSize(size.scaled(ItemPhotos::maxSide, ItemPhotos::maxSide, Qt::KeepAspectRatio));
        image = reader.read();
    }
    if (image.isNull()) {
        *error = QCoreApplication::translate("ItemPhotos", "The photo cannot be read: %1")
                     .arg(QDir::toNativeSeparators(file));
        return QByteArray();
    }
    // When the reader could not give a size beforehand, the decoded image may still be larger than
    // maxSide.
    if (qMax(image.width(), image.height()) > ItemPhotos::maxSide)
        image = image.scaled(ItemPhotos::maxSide, ItemPhotos::maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG holds no alpha, so the picture is painted onto white and transparent areas turn white.
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, image);
        image = opaque;
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", jpegQuality);
    return jpeg;
}

bool ItemPhotos::add(const ItemData *item, const QString &file, QString *error)
{
    const QByteArray jpeg = jpegFrom(file, error);
    if (jpeg.isEmpty())
        return false;
    StoredPhoto photo{QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentMSecsSinceEpoch(),
                      QFileInfo(file).completeBaseName(), jpeg};
    listOf(item).append(photo);
    save(item, StoreChange::AddPhoto, photo);
    emit changed(item);
    return true;
}

void ItemPhotos::remove(const ItemData *item, const QString &key)
{
    QList<StoredPhoto> &list = listOf(item);
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).key == key) {
            // Only the first photo with the key is removed and handed to save; an unknown key
            // changes nothing.
            save(item, StoreChange::RemovePhoto, list.takeAt(i));
            emit changed(item);
            return;
        }
    }
}

void ItemPhotos::setCaption(const ItemData *item, const QString &key, const QString &caption)
{
    for (StoredPhoto &photo : listOf(item)) {
        // An unchanged caption causes no save, and no changed() is emitted for captions.
        if (photo.key == key && photo.caption != caption) {
            photo.caption = caption;
            save(item, StoreChange::PhotoCaption, photo);
        }
    }
}
