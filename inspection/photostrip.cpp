/*
 * Shows photos as thumbnails with editable captions and reports add, remove and caption requests
 * as signals, changing nothing itself. Thumbnails are decoded on the thread pool. thumbnails
 * caches each icon and failure reason by key, and making holds the keys whose decoding is in
 * progress, so setPhotos starts at most one decode per key at a time. filling marks changes made
 * by code, so itemChanged reports only captions the user typed. acceptImageDrops installs an
 * ImageDrop, which passes drops of local files on any widget to a callback.
 */
#include "photostrip.h"

#include "reports/picturereader.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
const QSize thumbnail(160, 120);
// Each row stores its photo's key under this role; thumbnails and requests find their row through
// it.
const int keyRole = Qt::UserRole + 1;

struct Thumbnail
{
    QString key;
    QImage image;
    QString why; // when the photo cannot be shown
};

Thumbnail thumbnailOf(const StoredPhoto &photo)
{
    Thumbnail made{photo.key, QImage(), QString()};
    const QImage image = PictureReader::fromData(photo.jpeg, thumbnail, &made.why);
    // A small photo is enlarged to the thumbnail's size, as a large one is
    // reduced to it.
    if (!image.isNull())
        made.image = image.scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else if (made.why.isEmpty())
        made.why = PhotoStrip::tr("The photo cannot be shown.");
    return made;
}

QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
    // Drops that are not URLs, and URLs that are not local files, give an empty list, so such
    // drags are not accepted.
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

class ImageDrop : public QObject
{
public:
    ImageDrop(QWidget *target, std::function<void(const QStringList &)> dropped)
        : QObject(target)
        , dropped(std::move(dropped))
    {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Both DragEnter and DragMove must be accepted for the drop to arrive; a drag without
        // local files goes on to the widget's own handling.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (!localFiles(drag->mimeData()).isEmpty()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            const QStringList files = localFiles(drop->mimeData());
            if (!files.isEmpty()) {
                drop->acceptProposedAction();
                dropped(files);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(const QStringList &)> dropped;
};
}

void acceptImageDrops(QWidget *target, const std::function<void(const QStringList &)> &dropped)
{
    // The filter is parented to target and is deleted with it.
    new ImageDrop(target, dropped);
}

PhotoStrip::PhotoStrip(QWidget *parent)
    : QGroupBox(tr("Photos"), parent)
    , list(new QListWidget)
    , removeButton(new QPushButton(tr("Remove photo…")))
    , reading(new QProgressBar)
{
    setObjectName(QStringLiteral("grpPhotos"));
    list->setObjectName(QStringLiteral("lstPhotos"));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setIconSize(thumbnail);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Leaves room for a thumbnail plus about four text lines for the caption under it.
    list->setMinimumHeight(thumbnail.height() + 4 * fontMetrics().height());
    auto *add = new QPushButton(tr("Add photo…"));
    add->setObjectName(QStringLiteral("btnAddPhoto"));
    removeButton->setObjectName(QStringLiteral("btnRemovePhoto"));
    removeButton->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    reading->setObjectName(QStringLiteral("barPhotosRead"));
    reading->setFormat(tr("Adding photos: %v of %m"));
    reading->hide();
    auto *photos = new QVBoxLayout;
    photos->addWidget(list, 1);
    photos->addWidget(reading);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(photos, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &PhotoStrip::chooseFiles);
    connect(removeButton, &QPushButton::clicked, this, &PhotoStrip::removeCurrent);
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { removeButton->setEnabled(current); });
    connect(list, &QListWidget::itemChanged, this, &PhotoStrip::itemEdited);
}

void PhotoStrip::setPhotos(const QList<StoredPhoto> &photos)
{
    // filling stays set for the whole rebuild, so clearing and creating rows does not emit
    // captionEdited; it is restored on return.
    QScopedValueRollback<bool> guard(filling, true);
    list->clear();
    QHash<QString, QPair<QIcon, QString>> shown;
    QList<StoredPhoto> missing;
    for (const StoredPhoto &photo : photos) {
        // A cached thumbnail is reused. A photo whose thumbnail is still being made gets an empty
        // icon, which showThumbnail fills in later. Any other photo is queued for decoding.
        const auto found = thumbnails.constFind(photo.key);
        if (found != thumbnails.constEnd())
            shown.insert(photo.key, *found);
        else if (!making.contains(photo.key))
            missing << photo;
        // For a key not yet shown, value gives an empty icon and an empty reason.
        const QPair<QIcon, QString> made = shown.value(photo.key);
        auto *item = new QListWidgetItem(made.first, photo.caption, list);
        item->setData(keyRole, photo.key);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        QString tip = QDateTime::fromMSecsSinceEpoch(photo.addedMs).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        if (!made.second.isEmpty())
            tip += QLatin1Char('\n') + made.second;
        item->setToolTip(tip);
    }
    // Replacing the cache with shown drops the icons of photos no longer listed.
    thumbnails = shown;
    removeButton->setEnabled(list->currentItem());
    makeThumbnails(missing);
}

void PhotoStrip::makeThumbnails(const QList<StoredPhoto> &photos)
{
    if (photos.isEmpty())
        return;
    for (const StoredPhoto &photo : photos)
        making.insert(photo.key);
    auto *watcher = new QFutureWatcher<Thumbnail>(this);
    // Results arrive as each thumbnail finishes, in any order; showThumbnail uses the key to find
    // its row.
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        const Thumbnail made = watcher->resultAt(index);
        showThumbnail(made.key, made.image, made.why);
    });
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    watcher->setFuture(QtConcurrent::mapped(photos, thumbnailOf));
}

void PhotoStrip::showThumbnail(const QString &key, const QImage &image, const QString &why)
{
    // The key leaves making even when no row matches it.
    making.remove(key);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (item->data(keyRole).toString() != key)
            continue;
        // A photo removed meanwhile has no row and keeps no thumbnail.
        QScopedValueRollback<bool> guard(filling, true);
        const QIcon icon(QPixmap::fromImage(image));
        thumbnails.insert(key, qMakePair(icon, why));
        item->setIcon(icon);
        if (image.isNull())
            item->setToolTip(item->toolTip() + QLatin1Char('\n') + why);
    }
}

void PhotoStrip::showProgress(int done, int total)
{
    // A total of 0 hides the bar; a maximum of at least 1 keeps the range from being 0 to 0, which
    // QProgressBar shows as a busy indicator.
    reading->setVisible(total > 0);
    reading->setRange(0, qMax(total, 1));
    reading->setValue(done);
}

void PhotoStrip::chooseFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add photos"), QString(),
                                                            tr("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (!files.isEmpty())
        emit addRequested(files);
}

void PhotoStrip::removeCurrent()
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    // An empty caption is called "this photo"; any other caption is quoted in the question.
    const QString caption = item->text().isEmpty() ? tr("this photo") : QStringLiteral("\"%1\"").arg(item->text());
    if (QMessageBox::question(this, QString(), tr("Remove %1 from the item?").arg(caption)) == QMessageBox::Yes)
        emit removeRequested(item->data(keyRole).toString());
}

void PhotoStrip::itemEdited(QListWidgetItem *item)
{
    // The caption is sent trimmed. While filling is set, the change came from setPhotos or
    // showThumbnail and is not reported.
    if (!filling)
        emit captionEdited(item->data(keyRole).toString(), item->text().trimmed());
}
