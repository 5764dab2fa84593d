#include "app/widget.h"
#include "inspection/inspectionpage.h"
#include "session/itemphotos.h"
#include "items/itemdata.h"
#include "store/sessionstore.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QBuffer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

// Photos of an item: added on the Inspection tab, kept in the session store
// and printed in the inspection report.
class TestItemPhotos : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    WindowDriver w;

    QString path(const QString &name) const { return dir->filePath(name); }
    QListWidget *strip() const { return w.window->findChild<QListWidget *>("lstPhotos"); }
    QStringList captions() const
    {
        QStringList texts;
        for (int i = 0; i < strip()->count(); ++i)
            texts << strip()->item(i)->text();
        return texts;
    }
    void reopen()
    {
        w.closeWindow();
        w.openConnected();
    }
    static void savePicture(const QString &file, QSize size, const char *format = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 255, 128));
        QVERIFY(image.save(file, format));
    }
    // Adds files through "Add photo…" and its file chooser.
    void addWithButton(const QStringList &files, QString *message = nullptr)
    {
        QStringList quoted;
        for (const QString &file : files)
            quoted << "\"" + file + "\"";
        QList<std::function<void(QWidget *)>> answers{[quoted](QWidget *chooser) {
            auto *edit = chooser->findChild<QLineEdit *>("fileNameEdit");
            edit->setText(quoted.join(' '));
            QTest::keyClick(edit, Qt::Key_Return);
        }};
        if (message)
            answers << clickMessageBox(QMessageBox::Ok, message);
        answerModals(answers);
        w.window->findChild<QPushButton *>("btnAddPhoto")->click();
    }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        const QString folder = path("store");
        SessionStore::setFolderProvider([folder] { return folder; });
        w.openConnected();
    }
    void cleanup()
    {
        delete w.window;
        w.window = nullptr;
    }

    void jpeg_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("kept");

        QTest::newRow("landscape, scaled") << QSize(4000, 3000) << QSize(2000, 1500);
        QTest::newRow("portrait, scaled") << QSize(900, 2700) << QSize(666, 2000);
        QTest::newRow("exactly the limit") << QSize(2000, 10) << QSize(2000, 10);
        QTest::newRow("small, kept") << QSize(300, 200) << QSize(300, 200);
    }

    // At most 2,000 pixels on the long side, as JPEG; transparency turns
    // to white, not black.
    void jpeg()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, kept);

        savePicture(path("photo.png"), size);
        QString error;
        const QByteArray jpeg = ItemPhotos::jpegFrom(path("photo.png"), &error);
        QVERIFY(error.isEmpty());
        QBuffer buffer;
        buffer.setData(jpeg);
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), kept);
        const QColor centre = image.pixelColor(kept.width() / 2, kept.height() / 2);
        QVERIFY2(centre.red() > 100 && centre.blue() > 200, qPrintable(centre.name()));
    }

    // Added with the button and by dropping files on the tab, captioned in
    // place, still there in the next run.
    void addCaptionKeep()
    {
        savePicture(path("north wall.png"), QSize(800, 600));
        savePicture(path("weld 4.jpg"), QSize(600, 800), "JPEG");
        addWithButton({path("north wall.png")});
        QCOMPARE(captions(), QStringList{"north wall"});

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("weld 4.jpg"))});
        auto *page = w.window->findChild<InspectionPage *>();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &drop);
        QCOMPARE(captions(), (QStringList{"north wall", "weld 4"}));

        strip()->item(1)->setText("Weld 4, after repair");
        reopen();
        QCOMPARE(captions(), (QStringList{"north wall", "Weld 4, after repair"}));
        QVERIFY(!strip()->item(0)->icon().isNull());
    }

    // A file that is no picture is refused with its name; the others are
    // added.
    void unreadableFile()
    {
        QFile text(path("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        savePicture(path("ok.png"), QSize(40, 30));
        QString message;
        addWithButton({path("notes.jpg"), path("ok.png")}, &message);
        QCOMPARE(message, "The photo cannot be read: " + QDir::toNativeSeparators(path("notes.jpg")));
        QCOMPARE(captions(), QStringList{"ok"});
    }

    // Removing asks first; the answer No keeps the photo.
    void removeAsksFirst()
    {
        savePicture(path("a.png"), QSize(40, 30));
        savePicture(path("b.png"), QSize(40, 30));
        addWithButton({path("a.png"), path("b.png")});
        strip()->setCurrentRow(0);
        QString question;
        answerNextModal(clickMessageBox(QMessageBox::No, &question));
        w.window->findChild<QPushButton *>("btnRemovePhoto")->click();
        QCOMPARE(question, QString("Remove \"a\" from the item?"));
        QCOMPARE(captions(), (QStringList{"a", "b"}));

        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.window->findChild<QPushButton *>("btnRemovePhoto")->click();
        QCOMPARE(captions(), QStringList{"b"});
        reopen();
        QCOMPARE(captions(), QStringList{"b"});
    }

    // Each item has its own photos; a deleted item's are gone with it.
    void photosBelongToTheItem()
    {
        savePicture(path("first.png"), QSize(40, 30));
        addWithButton({path("first.png")});
        answerNextModal([](QWidget *dialog) { typeIntoInputDialog(dialog, "Second"); });
        w.tree()->setCurrentIndex(w.node(1));
        w.trigger("actionItemNew");
        QCOMPARE(w.item(w.node(1, 1))->name(), QString("Second"));
        w.activate(w.node(1, 1));
        QCOMPARE(captions(), QStringList());
        w.activate(w.node(1, 0));
        QCOMPARE(captions(), QStringList{"first"});

        w.tree()->setCurrentIndex(w.node(1, 0));
        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.trigger("actionItemDelete");
        answerNextModal([](QWidget *dialog) { typeIntoInputDialog(dialog, "Third"); });
        w.tree()->setCurrentIndex(w.node(1));
        w.trigger("actionItemNew");
        w.activate(w.node(1, 1));
        QCOMPARE(w.item(w.node(1, 1))->name(), QString("Third"));
        QCOMPARE(captions(), QStringList());
        w.closeWindow();
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "photos-check");
            db.setDatabaseName(path("store/session.db"));
            QVERIFY(db.open());
            QSqlQuery count("SELECT COUNT(*) FROM photos", db);
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase("photos-check");
        w.openConnected();
    }

    // Two to a page after the first, each with its caption and time.
    void inReport()
    {
        for (const char *name : {"one", "two", "three"})
            savePicture(path(QString(name) + ".png"), QSize(1200, 900));
        addWithButton({path("one.png"), path("two.png"), path("three.png")});
        answerModals({[this](QWidget *chooser) {
                                auto *edit = chooser->findChild<QLineEdit *>("fileNameEdit");
                                edit->setText(path("report.pdf"));
                                QTest::keyClick(edit, Qt::Key_Return);
                            },
                            clickMessageBox(QMessageBox::Ok)});
        w.window->findChild<QPushButton *>("btnReport")->click();

        const auto text = [this](int page) {
            QProcess pdf;
            pdf.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path("report.pdf"), "-"});
            pdf.waitForFinished();
            return QString::fromUtf8(pdf.readAllStandardOutput());
        };
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        QVERIFY(text(2).contains("one (" + today) && text(2).contains("two (" + today));
        QVERIFY(text(3).contains("three (" + today));
        QVERIFY(!text(4).contains("three"));
        QVERIFY(!text(1).contains("one ("));
    }
};

MERIDO_TEST_MAIN(TestItemPhotos)
#include "tst_itemphotos.moc"
