/*
 * QtTest cases drive the export dialog on its own. exportType follows the chosen radio button from
 * 0 (table) to 3 (PDF), and the scene picture row shows only for PDF. Scene paths go in through
 * setSceneFile, the edit field or the btnScenePic chooser, and come out through sceneFile. Each
 * modal the dialog opens, whether a message box or a file chooser, gets its handler from
 * answerNextModal before the click that opens it, so the test does not block.
 */
#include "hostilepictures.h"
#include "reportfixtures.h"
#include "reports/dlgexport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

// The export dialog on its own.
class TestDlgExport : public QObject
{
    Q_OBJECT

    static QWidget *sceneRow(dlgExport &dialog) { return dialog.findChild<QWidget *>("wgtScene"); }
    static QLineEdit *sceneEdit(dlgExport &dialog) { return dialog.findChild<QLineEdit *>("edtSceneName"); }

    // The temporary folder lives as long as the test object, so huge.png stays available to every
    // typedSceneFile row.
    QTemporaryDir dir;

private slots:
    // Written once for all cases, the 30000 × 30000 picture feeds the "too large to read" row.
    void initTestCase() { QVERIFY(writeHugePng(dir.filePath("huge.png"), QSize(30000, 30000), false)); }

    void initialState()
    {
        dlgExport dialog;
        // isVisible on the scene row only reports true once the dialog itself is shown.
        dialog.show();
        QCOMPARE(dialog.exportType(), 0);
        QVERIFY(dialog.findChild<QRadioButton *>("rbTable")->isChecked());
        QVERIFY(!sceneRow(dialog)->isVisible());
        QVERIFY(dialog.sceneFile().isEmpty());
        QVERIFY(dialog.windowTitle().isEmpty());
        QCOMPARE(dialog.findChild<QRadioButton *>("rbPdf")->text(), QString("PDF"));
        QCOMPARE(dialog.findChild<QLabel *>("label")->text(), QString("Scene Picture"));
    }

    void choosingAnOutput_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("sceneShown");

        QTest::newRow("histogram") << "rbHistogram" << 1 << false;
        QTest::newRow("chart") << "rbChart" << 2 << false;
        QTest::newRow("PDF") << "rbPdf" << 3 << true;
    }

    // The scene row is visible exactly while "PDF" is chosen.
    void choosingAnOutput()
    {
        QFETCH(QString, button);
        QFETCH(int, type);
        QFETCH(bool, sceneShown);

        dlgExport dialog;
        dialog.show();
        dialog.findChild<QRadioButton *>(button)->click();
        QCOMPARE(dialog.exportType(), type);
        QCOMPARE(sceneRow(dialog)->isVisible(), sceneShown);
        // Going back to the table hides the scene row again, so visibility tracks the current
        // choice, not the first one.
        dialog.findChild<QRadioButton *>("rbTable")->click();
        QCOMPARE(dialog.exportType(), 0);
        QVERIFY(!sceneRow(dialog)->isVisible());
    }

    // A stored file is shown even when it is gone, and OK keeps it.
    void storedSceneFileShown()
    {
        dlgExport dialog;
        // The dialog is never shown here. A missing path set through setSceneFile still survives
        // accept().
        dialog.setSceneFile("/no/such/scene.png");
        QCOMPARE(sceneEdit(dialog)->text(), QString("/no/such/scene.png"));
        dialog.findChild<QRadioButton *>("rbPdf")->click();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.sceneFile(), QString("/no/such/scene.png"));
    }

    void typedSceneFile_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sceneFile");
        QTest::addColumn<QString>("why");

        const QString picture = fixture("scene.png");
        const QString notAPicture = fixture("calc.xlsx");
        QTest::newRow("a readable picture") << "rbPdf" << picture << true << picture << QString();
        QTest::newRow("emptied: no picture") << "rbPdf" << "" << true << "" << QString();
        // Every refused row expects sceneFile to keep "/earlier.png", the value set before typing.
        QTest::newRow("a missing file") << "rbPdf" << "/no/such/typed.png" << false << "/earlier.png" << QString();
        QTest::newRow("a file that is no picture") << "rbPdf" << notAPicture << false << "/earlier.png" << QString();
        QTest::newRow("a folder") << "rbPdf" << QString(MERIDO_FIXTURES) << false << "/earlier.png" << QString();
        QTest::newRow("a picture too large to read")
            << "rbPdf" << dir.filePath("huge.png") << false << "/earlier.png"
            << "\nIt is 30000 × 30000 pixels: reading it would take 3434 MB of memory, more than the 256 MB allowed.";
        // Choosing a non-PDF output after typing skips reading the picture, so a missing path
        // still lets the dialog accept.
        QTest::newRow("not the report: not read") << "rbChart" << "/no/such/typed.png" << true << "/earlier.png" << QString();
    }

    // A typed path counts like a chosen one when it names a readable
    // picture; otherwise the dialog says so and stays open.
    void typedSceneFile()
    {
        QFETCH(QString, output);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, sceneFile);
        QFETCH(QString, why);

        dlgExport dialog;
        dialog.setSceneFile("/earlier.png");
        dialog.show();
        dialog.findChild<QRadioButton *>("rbPdf")->click();
        // The field is cleared and then typed into, so it ends up holding exactly the row's text,
        // entered as keystrokes.
        sceneEdit(dialog)->clear();
        QTest::keyClicks(sceneEdit(dialog), typed);
        dialog.findChild<QRadioButton *>(output)->click();
        QString message;
        if (!accepted)
            answerNextModal(clickMessageBox(QMessageBox::Ok, &message));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();

        // A refused path leaves the dialog open and its result Rejected.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // The message shows the path with native separators, followed by the row's reason, if any.
        QCOMPARE(message, accepted ? QString() : "The scene picture cannot be read:\n" + QDir::toNativeSeparators(typed) + why);
        QCOMPARE(dialog.sceneFile(), sceneFile);
    }

    void sceneChooser_data()
    {
        QTest::addColumn<bool>("cancel");

        QTest::newRow("chosen") << false;
        QTest::newRow("cancelled: the field empties") << true;
    }

    void sceneChooser()
    {
        QFETCH(bool, cancel);

        const QString picture = fixture("scene.png");
        dlgExport dialog;
        dialog.setSceneFile("/earlier/scene.png");
        dialog.show();
        // The chooser is registered before the click because it opens modally. An empty name
        // cancels it.
        answerNextModal([&](QWidget *chooser) { chooseFile(chooser, cancel ? QString() : picture); });
        QTest::mouseClick(dialog.findChild<QPushButton *>("btnScenePic"), Qt::LeftButton);
        // Cancelling empties the field instead of keeping "/earlier/scene.png".
        const QString expected = cancel ? QString() : picture;
        QCOMPARE(dialog.sceneFile(), expected);
        QCOMPARE(sceneEdit(dialog)->text(), expected);
    }
};

MERIDO_TEST_MAIN(TestDlgExport)
#include "tst_dlgexport.moc"
