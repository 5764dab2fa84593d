#pragma once

#include "store/storechange.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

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

    QList<StoredPhoto> photos(const ItemData *item);
    // Reads a picture file, scaled down to maxSide; false with the reason
    // in error when it is no picture that can be read.
    bool add(const ItemData *item, const QString &file, QString *error);
    void remove(const ItemData *item, const QString &key);
    void setCaption(const ItemData *item, const QString &key, const QString &caption);

    // The picture as a JPEG of at most maxSide pixels on its long side;
    // empty, with the reason in error, when it cannot be read.
    static QByteArray jpegFrom(const QString &file, QString *error);

signals:
    // A photo was added or removed; a new caption is shown where it was typed.
    void changed(const ItemData *item);

private:
    QList<StoredPhoto> &listOf(const ItemData *item);

    Loader load;
    Saver save;
    QHash<const ItemData *, QList<StoredPhoto>> cache;
};
