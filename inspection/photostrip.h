#pragma once

#include "store/storechange.h"

#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QSet>

class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

// The photos of the item shown on the Inspection tab: thumbnails with their
// captions, which can be edited in place, and buttons to add and remove
// photos. It asks for changes through its signals and shows what it is given.
class PhotoStrip : public QGroupBox
{
    Q_OBJECT

public:
    explicit PhotoStrip(QWidget *parent = nullptr);

    void setPhotos(const QList<StoredPhoto> &photos);
    // done of total photos being read; hidden when total is 0.
    void showProgress(int done, int total);

signals:
    void addRequested(const QStringList &files);
    void removeRequested(const QString &key);
    void captionEdited(const QString &key, const QString &caption);

private:
    void chooseFiles();
    void removeCurrent();
    void itemEdited(QListWidgetItem *item);
    void makeThumbnails(const QList<StoredPhoto> &photos);
    void showThumbnail(const QString &key, const QImage &image, const QString &why);

    QListWidget *list;
    QPushButton *removeButton;
    QProgressBar *reading;
    // The thumbnails of the photos shown, by key: a photo's picture never
    // changes, and each is made once, off the window's thread.
    // A photo that cannot be shown has a null icon and the reason.
    QHash<QString, QPair<QIcon, QString>> thumbnails;
    QSet<QString> making;
    bool filling = false;
};

// Makes target take image files dropped on it (or on any of its children
// that takes no drops itself) and hand their paths to dropped.
void acceptImageDrops(QWidget *target, const std::function<void(const QStringList &)> &dropped);
