#pragma once

#include "inspection/storedphoto.h"

#include <QGroupBox>
#include <QList>

class QListWidget;
class QListWidgetItem;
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

signals:
    void addRequested(const QStringList &files);
    void removeRequested(const QString &key);
    void captionEdited(const QString &key, const QString &caption);

private:
    void chooseFiles();
    void removeCurrent();
    void itemEdited(QListWidgetItem *item);

    QListWidget *list;
    QPushButton *removeButton;
    bool filling = false;
};

// Makes target take image files dropped on it (or on any of its children
// that takes no drops itself) and hand their paths to dropped.
void acceptImageDrops(QWidget *target, const std::function<void(const QStringList &)> &dropped);
