#pragma once

#include "store/storechange.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class ItemData;

// The photos of the measurement items: each a JPEG no larger than
// maxSide pixels on its long side, with a caption and the time it was added.
// They are loaded from the session store when an item's photos are first
// asked for, and every change is handed to the store.
class ItemPhotos : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxSide = 2000;

    // load gives the stored photos of an item; save receives every change.
    using Loader = std::function<QList<StoredPhoto>(const ItemData *)>;
    using Saver = std::function<void(const ItemData *, StoreChange::Kind, const StoredPhoto &)>;
    ItemPhotos(Loader load, Saver save, QObject *parent = nullptr);

    ~ItemPhotos() override;

    QList<StoredPhoto> photos(const ItemData *item);
    // Reads picture files off the window's thread, scaled down to maxSide,
    // and adds each to item as soon as it and those before it are read.
    // progress follows the reading; refused follows once all files of the
    // call are read, when any of them could not be added.
    void add(const ItemData *item, const QStringList &files);
    // Waits for the files still being read and adds them, naming none
    // that is refused.
    void finishAdding();
    void remove(const ItemData *item, const QString &key);
    void setCaption(const ItemData *item, const QString &key, const QString &caption);

    // The picture as a JPEG of at most maxSide pixels on its long side;
    // empty, with the reason in error, when it cannot be read.
    static QByteArray jpegFrom(const QString &file, QString *error);

signals:
    // A photo was added or removed; a new caption is shown where it was typed.
    void changed(const ItemData *item);
    // done of total files read; both 0 once every file asked for is read.
    void progress(int done, int total);
    // Why each file that was not added was refused, one line each.
    void refused(const QStringList &reasons);

private:
    struct Adding;

    QList<StoredPhoto> &listOf(const ItemData *item);
    void append(const ItemData *item, const QString &file, const QByteArray &jpeg);
    void takeRead(Adding &adding);
    // tell: whether refused files are named.
    void finish(Adding *adding, bool tell);

    Loader load;
    Saver save;
    QHash<const ItemData *, QList<StoredPhoto>> cache;
    std::vector<std::unique_ptr<Adding>> adding;
    int filesDone = 0;
    int filesAsked = 0;
};
