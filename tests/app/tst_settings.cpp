/*
 * Checks that the main window keeps its scene file name, geometry and state in options.xml beside
 * the test binary: the file is written when the window closes and read again each time it is
 * shown. The static helpers write raw file content, build a well-formed file, and read back the
 * text of one element, so each test can set up a file, drive a Widget and then inspect what was
 * saved. init removes whatever stands at the path, whether a folder, a FIFO or a file, so every
 * test starts with no settings. The last test calls settingsFolder directly with made-up folders
 * and touches no files.
 */
#include "app/settingsplace.h"
#include "app/widget.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QXmlStreamReader>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// options.xml beside the executable: written at close, read at every show.
class TestSettings : public QObject
{
    Q_OBJECT

    static QString path() { return testBinDir() + "/options.xml"; }

    // The file is truncated on every call. A failed QVERIFY here returns only from this helper, so
    // the calling test goes on.
    static void writeFile(const QByteArray &content)
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The text of one element of the file, or a null string when absent.
    static QString element(const QString &name)
    {
        // A file that cannot be opened reads as absent, the same as a missing element.
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // Only the first start element with a matching name counts, at any depth. If the XML is
        // broken before that element, the reader stops at the error and the element reads as
        // absent.
        QXmlStreamReader reader(&file);
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
                return reader.readElementText();
        }
        return QString();
    }

    // The geometry hex goes in unescaped. The scene name is HTML-escaped so that <, >, & and "
    // remain text inside the element. State is always left empty.
    static QByteArray fileWith(const QString &geometryHex, const QString &scene)
    {
        return QString("<?xml version=\"1.0\"?>\n<options>\n  <Geometry>%1</Geometry>\n"
                       "  <State></State>\n  <SceneFileName>%2</SceneFileName>\n</options>\n")
            .arg(geometryHex, scene.toHtmlEscaped()).toUtf8();
    }

private slots:
    void init()
    {
        // removeRecursively clears a folder left by the folder row of notAFileWarns. QFile::remove
        // clears a plain file or the FIFO.
        QDir(path()).removeRecursively();
        QFile::remove(path());
    }
    void cleanupTestCase() { init(); }

    void roundTrip()
    {
        // An empty Geometry lets the window open at its default. The scene name uses every
        // character that XML escaping must handle on save.
        writeFile(fileWith(QString(), "C:/pictures/tank <north> & \"east\".jpg"));
        {
            // The window is destroyed at the end of the block. Only close() is relied on to write
            // the file.
            Widget window;
            window.show();
            window.setGeometry(50, 60, 600, 400);
            window.close();
        }
        QCOMPARE(element("SceneFileName"), QString("C:/pictures/tank <north> & \"east\".jpg"));
        const QString geometry = element("Geometry");
        // Geometry and State are both written as lowercase hex digits, even though State was empty
        // in the file that was read.
        QVERIFY(QRegularExpression("^[0-9a-f]+$").match(geometry).hasMatch());
        QVERIFY(QRegularExpression("^[0-9a-f]+$").match(element("State")).hasMatch());

        // A second window reads the file at show and must restore both the size and the top-left
        // corner.
        Widget again;
        again.show();
        QCOMPARE(again.size(), QSize(600, 400));
        QCOMPARE(again.geometry().topLeft(), QPoint(50, 60));
    }

    void firstRunWithoutFile()
    {
        Widget window;
        window.show();
        // With no file, the window opens at 1000 x 600 and no message box appears, so a missing
        // file is not an error.
        QCOMPARE(window.size(), QSize(1000, 600));
        QVERIFY(!QApplication::activeModalWidget());
        window.close();
        // Closing creates the file even though none existed at start.
        QVERIFY(QFile::exists(path()));
        QCOMPARE(element("SceneFileName"), QString(""));
    }

    void malformedFileAppliedUpToTheError()
    {
        QByteArray geometry;
        {
            // A real window supplies a valid geometry blob to corrupt below. Its file is
            // overwritten before the second window reads it.
            Widget window;
            window.show();
            window.resize(700, 450);
            geometry = window.saveGeometry().toHex();
        }
        // Non-hex characters inside the text are skipped by the decoding.
        writeFile("<?xml version=\"1.0\"?><options><Geometry>" + geometry.left(10) + "zz" + geometry.mid(10)
                  + "</Geometry><State>broken</State><Oops></Wrong><SceneFileName>never.jpg</SceneFileName></options>");
        // "<Oops></Wrong>" is a mismatched end tag, so the reader stops there. The geometry before
        // it is still applied, with the stray "zz" skipped, but SceneFileName after it is never
        // read, and close saves an empty name.
        Widget window;
        window.show();
        QCOMPARE(window.size(), QSize(700, 450));
        window.close();
        QCOMPARE(element("SceneFileName"), QString(""));
    }

    void emptySceneKeepsThePrevious()
    {
        writeFile(fileWith(QString(), "first.jpg"));
        Widget window;
        window.show();
        window.hide();
        writeFile(fileWith(QString(), QString()));
        // The second show reads an empty SceneFileName, which does not replace the name from the
        // first read, so close writes "first.jpg".
        window.show(); // every show reads the file again
        window.close();
        QCOMPARE(element("SceneFileName"), QString("first.jpg"));
    }

    void notAFileWarns_data()
    {
        QTest::addColumn<bool>("fifo");

        QTest::newRow("a folder") << false;
#ifdef Q_OS_UNIX
        // Opening a FIFO would wait for ever, at start and at close.
        QTest::newRow("a FIFO") << true;
#endif
    }

    // Something else in the file's place is neither read nor written, and
    // the message names the file.
    void notAFileWarns()
    {
        QFETCH(bool, fifo);

#ifdef Q_OS_UNIX
        // Creates a FIFO with owner read and write permission; mkfifo returns 0 on success.
        if (fifo)
            QCOMPARE(mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
#endif
        if (!fifo)
            QVERIFY(QDir().mkpath(path()));
        Widget window;
        window.show();
        QString text;
        // The next modal box is answered with Ok and its text is captured for the comparison
        // below. The window must still close after the failure.
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        window.close();
        QCOMPARE(text, "Can not open file.\n" + QDir::toNativeSeparators(path()) + " is not a regular file.");
        QVERIFY(window.isHidden());
    }

    // An installed copy keeps its settings in the user's configuration
    // folder; a build tree, or any folder of the user's, beside the executable.
    void placeOfTheFile_data()
    {
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("beside");

        QTest::newRow("build tree") << "/home/ann/merido/build/bin" << true << true;
        QTest::newRow("installed, run as root") << "/usr/lib/merido" << true << false;
        QTest::newRow("installed, run as a user") << "/usr/lib/merido" << false << false;
        QTest::newRow("under /usr/local") << "/usr/local/lib/merido" << true << false;
        QTest::newRow("under /opt") << "/opt/merido" << true << false;
        // "/usrdata" only begins with the letters of "/usr" and is not inside it, so a writable
        // folder here counts as the user's own and the file stays beside the executable.
        QTest::newRow("a folder named like a prefix") << "/usrdata/merido" << true << true;
        // Neither under an install prefix nor writable, so the file goes to the configuration
        // folder.
        QTest::newRow("a folder the user cannot write") << "/srv/tools/merido" << false << false;
    }

    void placeOfTheFile()
    {
        QFETCH(QString, executableFolder);
        QFETCH(bool, writable);
        QFETCH(bool, beside);
        const QString config = "/home/ann/.config/merido";
        // settingsFolder is given the writability flag instead of testing the disk, so every row
        // runs on any machine.
        QCOMPARE(settingsFolder(executableFolder, writable, config), beside ? executableFolder : config);
    }
};

MERIDO_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
