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

private slots:
    void foldersInOrder()
    {
        const QDir appDir(QCoreApplication::applicationDirPath());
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
        const QString before = QDir::currentPath();
        QDir::setCurrent(empty.path());
        Widget window;
        window.show();
        QString text;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        window.findChild<QAction *>("actionManual")->trigger();
        QDir::setCurrent(before);
        QVERIFY2(text.contains(manualFileName()), qPrintable(text));
        for (const QString &folder : {empty.path(), QCoreApplication::applicationDirPath()})
            QVERIFY2(text.contains(QDir::toNativeSeparators(QDir(folder).canonicalPath())) ||
                         text.contains(QDir::toNativeSeparators(folder)), qPrintable(text));
        QVERIFY2(text.contains("share/doc/merido"), qPrintable(text));
    }

    void aboutTellsVersionLicenceAndFolders()
    {
        Widget window;
        window.show();
        QString text;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        window.findChild<QAction *>("actionAbout")->trigger();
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
