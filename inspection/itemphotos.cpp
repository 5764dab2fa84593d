/*
 * Keeps each item's photos in a cache, filled from the loader the first time the item is used, and
 * hands every change to the saver. Each call to add starts one request. The thread pool turns each
 * of its files into a JPEG with jpegFrom. takeRead then appends the results strictly in the order
 * the files were given. filesDone and filesAsked are shared by all pending requests and return to
 * zero only when the last request finishes. finishAdding blocks until every request is done and
 * names no refused file.
 */
#include "itemphotos.h"

#include "items/itemdata.h"
#include "reports/picturereader.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>

namespace {
const int jpegQuality = 85;
// A file larger than this is no photo to keep.
const qint64 maxFileSize = 256 * 1024 * 1024;

// Carries one file's outcome back from the pool: either jpeg is non-empty, or it is empty and
// error says why.
struct PhotoRead
{
    QByteArray jpeg;
    QString error;
};

PhotoRead readPhoto(const QString &file)
{
    PhotoRead read;
    read.jpeg = ItemPhotos::jpegFrom(file, &read.error);
    return read;
}
}

// The files of one call to add, read by the thread pool and taken in the
// order given.
struct ItemPhotos::Adding
{
    // Becomes null if the item is deleted while its files are still being read, which takeRead
    // checks.
    QPointer<const ItemData> item;
    QStringList files;
    QFutureWatcher<PhotoRead> *watcher = nullptr;
    // Index of the next file to take; the results before it have already been appended or refused.
    int taken = 0;
    QStringList refused;
};

ItemPhotos::ItemPhotos(Loader load, Saver save, QObject *parent)
    : QObject(parent)
    , load(std::move(load))
    , save(std::move(save))
{
}

ItemPhotos::~ItemPhotos() = default;

QList<StoredPhoto> &ItemPhotos::listOf(const ItemData *item)
{
    auto found = cache.find(item);
    if (found == cache.end()) {
        // load runs once per item; after that, photos, append, remove and setCaption all work on
        // this cached list.
        found = cache.insert(item, load(item));
        // A deleted item's photos are gone with it; its address may be
        // given to another item.
        connect(item, &QObject::destroyed, this, [this, item] { cache.remove(item); });
    }
    return *found;
}

QList<StoredPhoto> ItemPhotos::photos(const ItemData *item)
{
    // Returns a copy, so later changes to the cache do not reach the caller's list.
    return listOf(item);
}

QByteArray ItemPhotos::jpegFrom(const QString &file, QString *error)
{
    QString why;
    QImage image;
    // Photos from cameras and phones are turned upright as they are shown.
    if (QFileInfo(file).isFile() && QFileInfo(file).size() <= maxFileSize)
        image = PictureReader::read(file, QSize(maxSide, maxSide), &why, true);
    // A missing file, an oversized file and an undecodable one all end here with the same message,
    // plus the reader's reason when it gave one.
    if (image.isNull()) {
        *error = QCoreApplication::translate("ItemPhotos", "The photo cannot be read: %1")
                     .arg(QDir::toNativeSeparators(file));
        if (!why.isEmpty())
            *error += QLatin1Char('\n') + why;
        return QByteArray();
    }
    // JPEG stores no alpha, so transparent pixels are painted over white before encoding.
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

void ItemPhotos::add(const ItemData *item, const QStringList &files)
{
    // An empty call starts no request and emits no progress.
    if (files.isEmpty())
        return;
    // The request is owned here; the raw pointer captured by the lambdas stays valid until finish
    // erases it, and finish disconnects the watcher first.
    adding.push_back(std::make_unique<Adding>());
    Adding *request = adding.back().get();
    request->item = item;
    request->files = files;
    request->watcher = new QFutureWatcher<PhotoRead>(this);
    // Overlapping calls add up: 3 files and then 2 more give a total of 5.
    filesAsked += files.size();
    connect(request->watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, request] { takeRead(*request); });
    connect(request->watcher, &QFutureWatcherBase::finished, this, [this, request] { finish(request, true); });
    // mapped keeps each result at the index of its file, so resultAt(i) belongs to files.at(i).
    request->watcher->setFuture(QtConcurrent::mapped(files, readPhoto));
    emit progress(filesDone, filesAsked);
}

void ItemPhotos::takeRead(Adding &request)
{
    const QFuture<PhotoRead> future = request.watcher->future();
    const int before = request.taken;
    // Takes only consecutive ready results. If results 0 and 2 are ready but 1 is not, only 0 is
    // taken; 2 waits for a later signal after 1 arrives.
    while (request.taken < request.files.size() && future.isResultReadyAt(request.taken)) {
        const PhotoRead read = future.resultAt(request.taken);
        const QString &file = request.files.at(request.taken++);
        // A photo read for an item deleted meanwhile goes with the item.
        if (!request.item)
            continue;
        // An empty JPEG means jpegFrom failed, and its error is kept to be reported.
        if (read.jpeg.isEmpty())
            request.refused << read.error;
        else
            append(request.item, file, read.jpeg);
    }
    // Counts every file taken, including those skipped for a deleted item and those refused.
    filesDone += request.taken - before;
    if (request.taken > before)
        emit progress(filesDone, filesAsked);
}

void ItemPhotos::finish(Adding *request, bool tell)
{
    // Takes any results not delivered before finished, so none is lost.
    takeRead(*request);
    // Copied because erasing below destroys the request.
    const QStringList reasons = request->refused;
    // Finished, the watcher may be in the middle of telling so.
    request->watcher->disconnect(this);
    request->watcher->deleteLater();
    // Each request gets here once: its watcher is disconnected above, so finishAdding and the
    // finished signal cannot both erase it.
    const auto found = std::find_if(adding.begin(), adding.end(), [request](const auto &a) { return a.get() == request; });
    adding.erase(found);
    // The counters reset only when nothing is pending, so the bar counts overlapping calls
    // together.
    if (adding.empty()) {
        filesDone = filesAsked = 0;
        emit progress(0, 0);
    }
    if (tell && !reasons.isEmpty())
        emit refused(reasons);
}

void ItemPhotos::finishAdding()
{
    while (!adding.empty()) {
        adding.front()->watcher->waitForFinished();
        finish(adding.front().get(), false);
    }
}

void ItemPhotos::append(const ItemData *item, const QString &file, const QByteArray &jpeg)
{
    // The key is a fresh UUID without braces. The caption starts as the file name without its last
    // suffix, so "site.north.jpg" gives "site.north".
    StoredPhoto photo{QUuid::createUuid().toString(QUuid::WithoutBraces), QDateTime::currentMSecsSinceEpoch(),
                      QFileInfo(file).completeBaseName(), jpeg};
    // listOf loads the stored photos first if needed, so the new photo joins them rather than
    // replacing them.
    listOf(item).append(photo);
    save(item, StoreChange::AddPhoto, photo);
    emit changed(item);
}

void ItemPhotos::remove(const ItemData *item, const QString &key)
{
    QList<StoredPhoto> &list = listOf(item);
    // Only the first photo with this key is removed; an unknown key causes no save and no signal.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).key == key) {
            save(item, StoreChange::RemovePhoto, list.takeAt(i));
            emit changed(item);
            return;
        }
    }
}

void ItemPhotos::setCaption(const ItemData *item, const QString &key, const QString &caption)
{
    for (StoredPhoto &photo : listOf(item)) {
        // Nothing is saved when the text is unchanged, and no changed signal is sent because the
        // strip already shows what was typed.
        if (photo.key == key && photo.caption != caption) {
            photo.caption = caption;
            save(item, StoreChange::PhotoCaption, photo);
        }
    }
}
