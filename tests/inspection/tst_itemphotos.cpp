/*
 * Drives the main window through WindowDriver to check item photos from end to end: adding them
 * through the file chooser and by dropping files, editing captions, keeping them across a reopen,
 * refusing unreadable or oversized pictures within time and memory limits, removing them, tying
 * them to one item, and printing them in the report. Each test gets a fresh temporary folder that
 * init hands to SessionStore, so the store starts empty. The helpers queue answers for modal
 * dialogs before the click that opens them, then wait for the progress bar to hide because photos
 * are read off the window's thread. storedPhotos and the edit in unreadableStoredPhotos open the
 * store's session.db directly under their own connection names.
 */
#include "app/widget.h"
#include "hostilepictures.h"
#include "inspection/inspectionpage.h"
#include "inspection/itemphotos.h"
#include "items/itemdata.h"
#include "store/sessionstore.h"
#include "support/testsupport.h"
#include "support/windowdriver.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

// Photos of an item: added on the Inspection tab, kept in the session store
// and printed in the inspection report.
class TestItemPhotos : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Holds the window under test; reopen, closeWindow and openConnected go through it, and
    // cleanup deletes its window.
    WindowDriver w;

    // Resolves a name inside the current test's temporary folder, which init replaces before every
    // test.
    QString path(const QString &name) const { return dir->filePath(name); }
    // Found again on each call by its object name, so it stays valid after reopen builds a new
    // window.
    QListWidget *strip() const { return w.window->findChild<QListWidget *>("lstPhotos"); }
    // Captions in row order; the tests compare against ordered lists, so order matters as much as
    // content.
    QStringList captions() const
    {
        QStringList texts;
        for (int i = 0; i < strip()->count(); ++i)
            texts << strip()->item(i)->text();
        return texts;
    }
    // Closing and opening again rebuilds the strip from the store, which is how the tests show
    // that a change was saved.
    void reopen()
    {
        w.closeWindow();
        w.openConnected();
    }
    // Half-transparent blue (alpha 128). A null format lets QImage::save choose by the file's
    // suffix. The jpeg test depends on this colour: over white the red channel comes to about 127,
    // over black to 0.
    static void savePicture(const QString &file, QSize size, const char *format = nullptr)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 0, 255, 128));
        QVERIFY(image.save(file, format));
    }
    // Adds files through "Add photo…" and its file chooser.
    void addWithButton(const QStringList &files, QString *message = nullptr)
    {
        // Each path is quoted and the paths are joined with spaces, the form the chooser's name
        // field takes for several files, so a name such as "north wall.png" stays whole.
        QStringList quoted;
        for (const QString &file : files)
            quoted << "\"" + file + "\"";
        // The answers are queued before the button is clicked: first the chooser, then, when a
        // message is asked for, the message box.
        QList<std::function<void(QWidget *)>> answers{[quoted](QWidget *chooser) {
            auto *edit = chooser->findChild<QLineEdit *>("fileNameEdit");
            edit->setText(quoted.join(' '));
            QTest::keyClick(edit, Qt::Key_Return);
        }};
        // When the caller passes a string, an Ok answer for the message box is queued as well, and
        // the box's text is expected to arrive in *message.
        if (message)
            answers << clickMessageBox(QMessageBox::Ok, message);
        answerModals(answers);
        w.window->findChild<QPushButton *>("btnAddPhoto")->click();
        // The files are read off the window's thread.
        QTRY_VERIFY(progressBar()->isHidden());
        // The box appears only after reading has finished, so its text is waited for before the
        // caller compares it.
        if (message)
            QTRY_VERIFY(!message->isEmpty());
    }
    // The inspection report to report.pdf, through its button.
    void writeReport()
    {
        // Answers the save chooser with report.pdf in the temporary folder, then the message box
        // that follows with Ok.
        answerModals({[this](QWidget *chooser) {
                          auto *edit = chooser->findChild<QLineEdit *>("fileNameEdit");
                          edit->setText(path("report.pdf"));
                          QTest::keyClick(edit, Qt::Key_Return);
                      },
                      clickMessageBox(QMessageBox::Ok)});
        w.window->findChild<QPushButton *>("btnReport")->click();
    }
    // Drops files on the Inspection tab as a file manager does.
    void dropFiles(const QStringList &files)
    {
        // Each file becomes a local-file URL, the form a file manager puts in a drop.
        QList<QUrl> urls;
        for (const QString &file : files)
            urls << QUrl::fromLocalFile(file);
        QMimeData mime;
        mime.setUrls(urls);
        auto *page = w.window->findChild<InspectionPage *>();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &enter);
        // Only an accepted drag-enter would be followed by a drop in a real drag, so acceptance is
        // checked before the drop is sent.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &drop);
    }
    // Found by object name; the tests treat it as hidden whenever no photos are being read.
    QProgressBar *progressBar() const { return w.window->findChild<QProgressBar *>("barPhotosRead"); }
    // The photos of the item as the store keeps them, by caption.
    QHash<QString, QByteArray> storedPhotos()
    {
        // Returns an empty hash when the database cannot be opened; if two rows share a caption,
        // the later row replaces the earlier one.
        QHash<QString, QByteArray> photos;
        {
            // The inner block ends the database and query objects before removeDatabase, which Qt
            // requires for a connection that is no longer in use.
            auto db = QSqlDatabase::addDatabase("QSQLITE", "photos-check");
            db.setDatabaseName(path("store/session.db"));
            if (db.open()) {
                QSqlQuery query("SELECT caption, jpeg FROM photos", db);
                while (query.next())
                    photos.insert(query.value(0).toString(), query.value(1).toByteArray());
            }
        }
        QSqlDatabase::removeDatabase("photos-check");
        return photos;
    }
    void writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Fails the test unless every byte was written.
        QCOMPARE(file.write(contents), qint64(contents.size()));
    }

private slots:
    void init()
    {
        // A new folder per test, so no photos carry over from an earlier test.
        dir = std::make_unique<QTemporaryDir>();
        const QString folder = path("store");
        // Set before the window opens, so the store is created at store/session.db, the path the
        // direct SQL checks open.
        SessionStore::setFolderProvider([folder] { return folder; });
        w.openConnected();
    }
    void cleanup()
    {
        // Each test that closes the window opens it again before ending, so a window is here to be
        // deleted.
        delete w.window;
        w.window = nullptr;
    }

    // Worked example for the portrait row: 2700 is scaled to 2000, a factor of 2000/2700, so the
    // width 900 becomes 666.67, expected as 666; the width is rounded down.
    void jpeg_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("kept");

        QTest::newRow("landscape, scaled") << QSize(4000, 3000) << QSize(2000, 1500);
        QTest::newRow("portrait, scaled") << QSize(900, 2700) << QSize(666, 2000);
        // A long side of exactly 2000 is left as it is.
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
        // An empty error string means the conversion succeeded.
        const QByteArray jpeg = ItemPhotos::jpegFrom(path("photo.png"), &error);
        QVERIFY(error.isEmpty());
        QBuffer buffer;
        buffer.setData(jpeg);
        // The reader detects the format from the bytes, so this checks that the data really is
        // JPEG and not just named so.
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QCOMPARE(image.size(), kept);
        // The thresholds leave room for JPEG noise while telling a white background (red near 127)
        // from a black one (red near 0).
        const QColor centre = image.pixelColor(kept.width() / 2, kept.height() / 2);
        QVERIFY2(centre.red() > 100 && centre.blue() > 200, qPrintable(centre.name()));
    }

    // Added with the button and by dropping files on the tab, captioned in
    // place, still there in the next run.
    void addCaptionKeep()
    {
        // Captions come from the file name without its suffix: "north wall.png" becomes "north
        // wall".
        savePicture(path("north wall.png"), QSize(800, 600));
        savePicture(path("weld 4.jpg"), QSize(600, 800), "JPEG");
        addWithButton({path("north wall.png")});
        QCOMPARE(captions(), QStringList{"north wall"});

        // A drop is read off the window's thread like the button's files, so the captions are
        // waited for.
        dropFiles({path("weld 4.jpg")});
        QTRY_COMPARE(captions(), (QStringList{"north wall", "weld 4"}));

        // Setting the item's text edits the caption in place; the reopen that follows shows it was
        // saved.
        strip()->item(1)->setText("Weld 4, after repair");
        reopen();
        QCOMPARE(captions(), (QStringList{"north wall", "Weld 4, after repair"}));
        // Thumbnails fill in after the strip is rebuilt, so the icon is waited for.
        QTRY_VERIFY(!strip()->item(0)->icon().isNull());
    }

    // A file that is no picture is refused with its name; the others are
    // added.
    void unreadableFile()
    {
        // Named .jpg but holding text, so the suffix alone must not make it accepted.
        QFile text(path("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();
        savePicture(path("ok.png"), QSize(40, 30));
        QString message;
        addWithButton({path("notes.jpg"), path("ok.png")}, &message);
        // The message names only the failing file, in the platform's native separators, while
        // ok.png is still added.
        QCOMPARE(message, "The photo cannot be read: " + QDir::toNativeSeparators(path("notes.jpg")));
        QCOMPARE(captions(), QStringList{"ok"});
    }

    void hostileFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");

        // Worked example: 30000 × 30000 at 4 bytes per pixel is 3,600,000,000 bytes, 3433.2 MB of
        // 1,048,576 bytes, given as 3434, so sizes are rounded up and a grey picture is counted at
        // 4 bytes per pixel too; 20000 × 20000 gives 1525.9, shown as 1526.
        QTest::newRow("grey PNG of 30000 × 30000")
            << "grey.png" << "It is 30000 × 30000 pixels: reading it would take 3434 MB of memory, more than the 256 MB allowed.";
        QTest::newRow("colour PNG of 20000 × 20000")
            << "colour.png" << "It is 20000 × 20000 pixels: reading it would take 1526 MB of memory, more than the 256 MB allowed.";
        QTest::newRow("JPEG cut short")
            << "cut.jpg" << "The file ends before the picture does: it is damaged or was not copied whole.";
    }

    // Refused within a second, without the memory a decode would take, with
    // the reason; the files added with it are kept.
    void hostileFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);

        // Every row makes all three hostile files, though each row adds only one of them.
        QVERIFY(writeHugePng(path("grey.png"), QSize(30000, 30000), false));
        QVERIFY(writeHugePng(path("colour.png"), QSize(20000, 20000), true));
        savePicture(path("whole.jpg"), QSize(800, 600), "JPEG");
        QFile whole(path("whole.jpg"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // The first half of a valid JPEG keeps its header but ends before the picture data does.
        writeFile("cut.jpg", whole.readAll().left(int(whole.size() / 2)));

        // The peak is reset just before the add, so only the add is measured; 300 MB sits above
        // the 256 MB allowed and far below what a decode would take.
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QString message;
        addWithButton({path(file), path("whole.jpg")}, &message);
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryMb() < 300, qPrintable(QString::number(peakMemoryMb())));
        // The reason follows the file name after a line break.
        QCOMPARE(message, "The photo cannot be read: " + QDir::toNativeSeparators(path(file)) + "\n" + why);
        QCOMPARE(captions(), QStringList{"whole"});
    }

    // A camera's 12,000 × 9,000 photo is decoded scaled down and kept at
    // the photos' size.
    void largeCameraPhoto()
    {
        {
            // The inner block frees the image before the add; 12000 × 9000 has the same 4:3 shape
            // as the expected 2000 × 1500.
            QImage large(12000, 9000, QImage::Format_Grayscale8);
            large.fill(90);
            QVERIFY(large.save(path("camera.jpg"), "JPEG"));
        }
        addWithButton({path("camera.jpg")});
        QCOMPARE(captions(), QStringList{"camera"});
        w.closeWindow();
        // The store is read while the window is closed, and the window is opened again so cleanup
        // finds one.
        QCOMPARE(QImage::fromData(storedPhotos().value("camera")).size(), QSize(2000, 1500));
        w.openConnected();
    }

    // Twenty phone photos dropped at once: the window keeps answering while
    // they are read, shows how far it has come, and adds them in order, the
    // order they come back in after a restart.
    void manyPhotosAtOnce()
    {
        writeFile("phone.jpg", phonePhotoJpeg());
        QStringList files;
        QStringList names;
        for (int i = 1; i <= 20; ++i) {
            // Zero-padded to four digits (IMG_0001 to IMG_0020), so the names also sort in number
            // order.
            names << QString("IMG_%1").arg(i, 4, 10, QChar('0'));
            files << path(names.last() + ".jpg");
            QVERIFY(QFile::copy(path("phone.jpg"), files.last()));
        }
        // The timer runs on the window's thread every 10 ms; the longest gap between its ticks
        // shows how long that thread was kept from its event loop.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, [&] {
            longestGap = qMax(longestGap, sinceTick.restart());
        });
        sinceTick.start();
        ticks.start(10);
        dropFiles(files);
        // Checked straight after the drop: the bar is shown with one step per file.
        QVERIFY(!progressBar()->isHidden());
        QCOMPARE(progressBar()->maximum(), 20);
        // Sixty seconds leaves room for twenty full-size photos on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(captions().size(), 20, 60000);
        ticks.stop();
        // Reading them on the window's thread held it for seconds; a busy
        // machine may keep it waiting for a processor a little.
#ifdef MERIDO_SANITIZED
        const qint64 allowed = 3000;
#else
        const qint64 allowed = 1000;
#endif
        QVERIFY2(longestGap < allowed, qPrintable(QString::number(longestGap)));
        // Added in the order they were dropped, and that order is kept after the reopen.
        QCOMPARE(captions(), names);
        QTRY_VERIFY(progressBar()->isHidden());
        reopen();
        QCOMPARE(captions(), names);
    }

    // Photos that the store holds but that cannot be read (a huge picture,
    // a cut one) neither hold up the start nor the report: they show no
    // thumbnail and are left out of the report.
    void unreadableStoredPhotos()
    {
        savePicture(path("one.png"), QSize(400, 300));
        savePicture(path("two.png"), QSize(400, 300));
        addWithButton({path("one.png"), path("two.png")});
        // The window is closed before the store is edited underneath it.
        w.closeWindow();
        QVERIFY(writeHugePng(path("bomb.png"), QSize(30000, 30000), false));
        QFile bomb(path("bomb.png"));
        QVERIFY(bomb.open(QIODevice::ReadOnly));
        const QByteArray two = storedPhotos().value("two");
        {
            auto db = QSqlDatabase::addDatabase("QSQLITE", "photos-edit");
            db.setDatabaseName(path("store/session.db"));
            QVERIFY(db.open());
            QSqlQuery edit(db);
            QVERIFY(edit.prepare("UPDATE photos SET jpeg = ? WHERE caption = ?"));
            // The prepared query is reused: each pass binds new bytes and a caption, so "one" gets
            // the huge PNG and "two" the first half of its own JPEG.
            for (const auto &change : {qMakePair(bomb.readAll(), QString("one")), qMakePair(two.left(two.size() / 2), QString("two"))}) {
                edit.addBindValue(change.first);
                edit.addBindValue(change.second);
                QVERIFY(edit.exec());
            }
        }
        QSqlDatabase::removeDatabase("photos-edit");

        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        // The timer covers opening, filling the strip and writing the report.
        w.openConnected();
        // The strip fills as the store hands the photos over, once it is checked.
        QTRY_COMPARE_WITH_TIMEOUT(captions(), (QStringList{"one", "two"}), 5000);
        // Each unreadable photo carries its reason in its tooltip.
        QTRY_VERIFY(strip()->item(0)->toolTip().contains("30000 × 30000 pixels"));
        QTRY_VERIFY(strip()->item(1)->toolTip().contains("damaged"));
        QVERIFY(strip()->item(0)->icon().isNull());
        writeReport();
        QVERIFY(QFileInfo(path("report.pdf")).size() > 0);
        QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryMb() < 300, qPrintable(QString::number(peakMemoryMb())));
    }

    // Removing asks first; the answer No keeps the photo.
    void removeAsksFirst()
    {
        savePicture(path("a.png"), QSize(40, 30));
        savePicture(path("b.png"), QSize(40, 30));
        addWithButton({path("a.png"), path("b.png")});
        // Selecting the first row makes "a" the photo the button removes.
        strip()->setCurrentRow(0);
        QString question;
        // Queued before the click, since the question appears as soon as the button is clicked.
        answerNextModal(clickMessageBox(QMessageBox::No, &question));
        w.window->findChild<QPushButton *>("btnRemovePhoto")->click();
        QCOMPARE(question, QString("Remove \"a\" from the item?"));
        QCOMPARE(captions(), (QStringList{"a", "b"}));

        answerNextModal(clickMessageBox(QMessageBox::Yes));
        w.window->findChild<QPushButton *>("btnRemovePhoto")->click();
        // Only the answer Yes removes it, and the reopen shows the removal was saved.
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
        // The new item is expected at node(1, 1), next to the one that holds the photo.
        w.tree()->setCurrentIndex(w.node(1));
        w.trigger("actionItemNew");
        QCOMPARE(w.item(w.node(1, 1))->name(), QString("Second"));
        w.activate(w.node(1, 1));
        QCOMPARE(captions(), QStringList());
        w.activate(w.node(1, 0));
        QCOMPARE(captions(), QStringList{"first"});

        // Deleting the first item should take its photo out of the store, so a new item in its
        // place must show none.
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
            // Counts rows in the store itself, so a photo hidden from the strip but still kept
            // would fail here.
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
        writeReport();

        // Runs pdftotext on one page (-f and -l give the same page) and reads its text from
        // standard output ("-").
        const auto text = [this](int page) {
            QProcess pdf;
            pdf.start("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path("report.pdf"), "-"});
            pdf.waitForFinished();
            return QString::fromUtf8(pdf.readAllStandardOutput());
        };
        // Each caption in the report is followed by " (" and the date in yyyy-MM-dd form.
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        // The first page holds no photo, the second the first two, the third the last, and a
        // fourth page does not repeat it.
        QVERIFY(text(2).contains("one (" + today) && text(2).contains("two (" + today));
        QVERIFY(text(3).contains("three (" + today));
        QVERIFY(!text(4).contains("three"));
        QVERIFY(!text(1).contains("one ("));
    }
};

MERIDO_TEST_MAIN(TestItemPhotos)
#include "tst_itemphotos.moc"
