/*
 * Tests how the manual is looked for and opened and what About shows. The search list is checked
 * for its order, findManual for taking the first folder that holds the manual as a file, and Help
 * > Manual for its message when nothing is found or no PDF program is set, using shell stubs put
 * first on PATH. Each window test registers an answer for the message box before triggering the
 * action and keeps the box's text.
 */
#include "app/manualfile.h"
#include "app/widget.h"
#include "support/testsupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>

// Help > Manual finds the manual where it was built or installed, and says
// where it looked when it is nowhere; Help > About tells what runs and where
// its files are.
class TestHelpMenu : public QObject
{
    Q_OBJECT

    static void writeScript(const QString &path, const QString &body)
    {
        // Writes a shell script and makes it runnable by its owner, so a stub found on PATH can be
        // started.
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + body.toLocal8Bit());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }

    // Help > Manual in a window started in `folder`: the message it shows.
    static QString manualMessageFrom(const QString &folder)
    {
        const QString before = QDir::currentPath();
        // The current folder is the first place searched, so changing it decides what is found; it
        // is restored before returning.
        QDir::setCurrent(folder);
        Widget window;
        window.show();
        QString text;
        // The handler is registered before the trigger so it can close the modal box and keep its
        // text.
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        window.findChild<QAction *>("actionManual")->trigger();
        QDir::setCurrent(before);
        return text;
    }

private slots:
    void foldersInOrder()
    {
        const QDir appDir(QCoreApplication::applicationDirPath());
        // Example: with the program in /opt/x/bin the last two are /opt/share/doc/merido and
        // /share/doc/merido.
        QCOMPARE(manualFolders(), (QStringList{QDir::currentPath(), appDir.absolutePath(),
                                               QDir::cleanPath(appDir.absoluteFilePath("../../share/doc/merido")),
                                               QDir::cleanPath(appDir.absoluteFilePath("../../../share/doc/merido"))}));
    }

    void firstFolderHoldingTheManualWins_data()
    {
        QTest::addColumn<QString>("present"); // a letter per folder holding the manual
        QTest::addColumn<QString>("expected");
        QTest::newRow("all three") << "abc" << "a";
        QTest::newRow("second and third") << "bc" << "b";
        QTest::newRow("only the last") << "c" << "c";
        // No folder holds the manual, so findManual must give an empty result.
        QTest::newRow("none") << "" << "";
    }

    void firstFolderHoldingTheManualWins()
    {
        QFETCH(QString, present);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QStringList folders;
        for (const QString name : {"a", "b", "c"}) {
            QDir(root.path()).mkdir(name);
            folders << root.filePath(name);
            const QString manual = QDir(root.filePath(name)).filePath(manualFileName());
            if (present.contains(name))
                QVERIFY(QFile(manual).open(QIODevice::WriteOnly));
            else
                QDir().mkpath(manual); // a folder of that name is no manual
        }
        const QString found = findManual(folders);
        QCOMPARE(found, expected.isEmpty() ? QString() : QDir(root.filePath(expected)).filePath(manualFileName()));
    }

    void missingManualNamesWhereItLooked()
    {
        QTemporaryDir empty;
        const QString text = manualMessageFrom(empty.path());
        QVERIFY2(text.contains(manualFileName()), qPrintable(text));
        for (const QString &folder : {empty.path(), QCoreApplication::applicationDirPath()})
            QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(folder).canonicalPath())) ||
                         text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
        QVERIFY2(text.contains("share/doc/merido"), qPrintable(text));
    }

    // xdg-open starts and reports success even when no program is set for
    // PDF files; the desktop's MIME database tells, and then the window says so.
    void noPdfProgramIsSaidWithTheManualsPath()
    {
        QTemporaryDir folder;
        const QString manual = QDir(folder.path()).filePath(manualFileName());
        QVERIFY(QFile(manual).open(QIODevice::WriteOnly));
        const QString launched = folder.filePath("launched");
        // The xdg-mime stub prints nothing, so no program is found for PDF files.
        writeScript(folder.filePath("xdg-mime"), "exit 0\n");
        // The xdg-open stub would write the path it got into launched; the last check requires
        // that file to be missing, so it must never run.
        writeScript(folder.filePath("xdg-open"), QString("echo \"$1\" > '%1'\n").arg(launched));
        const QByteArray path = qgetenv("PATH");
        // The stubs' folder goes first so they shadow the system tools; PATH is restored right
        // after.
        qputenv("PATH", folder.path().toLocal8Bit() + ':' + path);
        const QString text = manualMessageFrom(folder.path());
        qputenv("PATH", path);
        QVERIFY2(text.contains("No program to show PDF files"), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(manual)), qPrintable(text));
        QVERIFY(!QFile::exists(launched));
    }

    void aboutTellsVersionLicenceAndFolders()
    {
        Widget window;
        window.show();
        QString text;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        window.findChild<QAction *>("actionAbout")->trigger();
        // QT_VERSION_STR is the version built against, and options.xml is expected in the folder
        // testBinDir gives.
        for (const QString &expected : {QString("Merido 1.0"), QString("Qt " QT_VERSION_STR),
                                        QString("General Public License"),
                                        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                                        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                        QDir(testBinDir()).filePath("options.xml")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in: " + text));
    }
};

MERIDO_TEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
