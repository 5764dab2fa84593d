/*
 * Opening the window where Lib is absent must show a message naming the Lib path it expected.
 */
#include "app/widget.h"
#include "support/testsupport.h"

#include <QDir>
#include <QMessageBox>

// This test's folder has no Lib at all.
class TestNoLibFolder : public QObject
{
    Q_OBJECT

private slots:
    void namesTheLibFolderExpected()
    {
        QVERIFY(!QDir(testBinDir() + "/Lib").exists());
        QString text;
        // Armed before the window exists, since building the window brings up the box.
        answerNextModal(clickMessageBox(QMessageBox::Ok, &text));
        Widget window;
        QVERIFY2(text.contains(QDir::toNativeSeparators(testBinDir() + "/Lib")), qPrintable(text));
    }
};

MERIDO_TEST_MAIN(TestNoLibFolder)
#include "tst_nolibfolder.moc"
