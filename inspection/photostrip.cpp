#include "photostrip.h"

#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {
const QSize thumbnail(160, 120);
const int keyRole = Qt::UserRole + 1;

QStringList localFiles(const QMimeData *mime)
{
    QStringList files;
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
    new ImageDrop(target, dropped);
}

PhotoStrip::PhotoStrip(QWidget *parent)
    : QGroupBox(tr("Photos"), parent)
    , list(new QListWidget)
    , removeButton(new QPushButton(tr("Remove photo…")))
{
    setObjectName(QStringLiteral("grpPhotos"));
    list->setObjectName(QStringLiteral("lstPhotos"));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(false);
    list->setMovement(QListView::Static);
    list->setIconSize(thumbnail);
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list->setMinimumHeight(thumbnail.height() + 4 * fontMetrics().height());
    auto *add = new QPushButton(tr("Add photo…"));
    add->setObjectName(QStringLiteral("btnAddPhoto"));
    removeButton->setObjectName(QStringLiteral("btnRemovePhoto"));
    removeButton->setEnabled(false);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &PhotoStrip::chooseFiles);
    connect(removeButton, &QPushButton::clicked, this, &PhotoStrip::removeCurrent);
    connect(list, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current) { removeButton->setEnabled(current); });
    connect(list, &QListWidget::itemChanged, this, &PhotoStrip::itemEdited);
}

void PhotoStrip::setPhotos(const QList<StoredPhoto> &photos)
{
    QScopedValueRollback<bool> guard(filling, true);
    list->clear();
    for (const StoredPhoto &photo : photos) {
        const QImage image = QImage::fromData(photo.jpeg, "JPEG");
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(
                                             image.scaled(thumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation))),
                                         photo.caption, list);
        item->setData(keyRole, photo.key);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setToolTip(QDateTime::fromMSecsSinceEpoch(photo.addedMs).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    }
    removeButton->setEnabled(list->currentItem());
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
    const QString caption = item->text().isEmpty() ? tr("this photo") : QStringLiteral("\"%1\"").arg(item->text());
    if (QMessageBox::question(this, QString(), tr("Remove %1 from the item?").arg(caption)) == QMessageBox::Yes)
        emit removeRequested(item->data(keyRole).toString());
}

void PhotoStrip::itemEdited(QListWidgetItem *item)
{
    if (!filling)
        emit captionEdited(item->data(keyRole).toString(), item->text().trimmed());
}
