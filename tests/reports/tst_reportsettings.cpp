/*
 * Checks how report settings are saved to and loaded from a JSON file, how a picture file becomes
 * the header logo, and how the settings dialog edits and saves them. initTestCase writes every
 * picture and broken file once into the shared temporary folder, and later cases open them by name
 * through path(). The logo cases also bound time and peak memory, so a picture that would take
 * gigabytes once read must be refused within those bounds, both when it is chosen through readLogo
 * and when a stored logo is painted by Letterhead. The dialog cases drive the real widgets by
 * object name and answer its modal windows.
 */
#include "hostilepictures.h"
#include "reportfixtures.h"
#include "reports/letterhead.h"
#include "reports/reportsettings.h"
#include "reports/reportsettingsdialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

// The report settings, their file, the logo and their dialog.
class TestReportSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Every file of the test lives in this one temporary folder, which QTemporaryDir removes with
    // the test object; names given here are relative to it.
    QString path(const QString &name) { return dir.filePath(name); }


    void writeFile(const QString &name, const QByteArray &contents)
    {
        // Opening with WriteOnly truncates an existing file, so a rewritten name holds only the
        // new contents.
        QFile file(path(name));
        // QVERIFY in this helper returns from the helper alone on failure, not from the calling
        // test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private slots:
    void initTestCase()
    {
        // One 3000 × 1000 red picture is the source of the three raster logos: full size, a 300 ×
        // 100 JPEG crop and a 30 × 10 crop.
        QImage wide(3000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(path("wide.png")));
        QVERIFY(wide.copy(0, 0, 300, 100).save(path("small.jpg")));
        // The small crop is saved as PNG and then renamed to .jpg, so the logo reader has to go by
        // the contents and not by the extension.
        QVERIFY(wide.copy(0, 0, 30, 10).save(path("logo.gif.png"), "PNG"));
        QVERIFY(QFile::rename(path("logo.gif.png"), path("renamed.jpg")));
        writeFile("logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                              "<rect width='200' height='100' fill='#0000ff'/></svg>");
        // Cut off inside its root element, so the text is not well-formed XML.
        writeFile("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\"");
        writeFile("text.png", "not a picture");
        // A PNG of 30000 × 30000 pixels, the picture whose reading would need gigabytes.
        QVERIFY(writeHugePng(path("bomb.png"), QSize(30000, 30000), false));
        // The first 200 bytes of the full picture: a PNG that starts validly and ends early.
        writeFile("truncated.png", [this] {
            QFile png(path("wide.png"));
            png.open(QIODevice::ReadOnly);
            return png.read(200);
        }());
    }

    void fileRoundTrip()
    {
        // The logo goes through readLogo, so what is saved is already in the form the settings
        // keep.
        ReportSettings settings = letterheadSettings();
        QString error;
        settings.logo = ReportSettings::readLogo(path("small.jpg"), &error);
        // The folders sub/folder do not exist yet, so saving has to create them.
        QVERIFY(settings.save(path("sub/folder/report.json"), &error));
        QCOMPARE(ReportSettings::load(path("sub/folder/report.json")), settings);
        // The file held non-empty settings, so the equal result above cannot be two empty
        // defaults.
        QVERIFY(!settings.isEmpty());
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");

        // An empty contents column means no file is written at all.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"company\": ");
        // Valid JSON whose only field is a logo the loader cannot read as a picture; dropping it
        // leaves the settings empty.
        QTest::newRow("a broken logo is dropped") << QByteArray("{\"logo\": \"bm90IGEgcGljdHVyZQ==\"}");
        QFile bomb(path("bomb.png"));
        bomb.open(QIODevice::ReadOnly);
        // The huge PNG's bytes base64-encoded into the logo field, as a saved file could hold
        // them.
        QTest::newRow("a huge logo is dropped") << "{\"logo\": \"" + bomb.readAll().toBase64() + "\"}";
    }

    // Give the default settings: reports as without the feature.
    void unreadableFiles()
    {
        QFETCH(QByteArray, contents);
        const QString file = path("settings.json");
        // Every row writes the same name, so the previous row's file is removed first; for the
        // missing row nothing replaces it.
        QFile::remove(file);
        if (!contents.isEmpty())
            writeFile("settings.json", contents);
        QVERIFY(ReportSettings::load(file).isEmpty());
    }

    void logo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("why");

        // The one reason shown for every file that is not a readable picture, whatever its fault.
        const QString choose = "Choose a PNG, JPEG or SVG picture.";
        // The expected sizes show the header's bound: 3000 × 1000 shrinks by 0.4 to 1200 × 400,
        // the 300 × 100 and 30 × 10 rasters are not enlarged, and the 200 × 100 SVG is drawn four
        // times larger to 800 × 400, each within 1200 × 400 with its aspect kept.
        QTest::newRow("PNG, scaled to fit") << "wide.png" << QSize(1200, 400) << qRgb(255, 0, 0) << QString();
        // JPEG is lossy, so the red comes back as 254; the check below allows a difference under 8
        // per channel.
        QTest::newRow("JPEG, kept") << "small.jpg" << QSize(300, 100) << qRgb(254, 0, 0) << QString();
        QTest::newRow("a PNG named .jpg") << "renamed.jpg" << QSize(30, 10) << qRgb(255, 0, 0) << QString();
        QTest::newRow("SVG, drawn") << "logo.svg" << QSize(800, 400) << qRgb(0, 0, 255) << QString();
        QTest::newRow("missing") << "missing.png" << QSize() << QRgb(0) << choose;
        QTest::newRow("text") << "text.png" << QSize() << QRgb(0) << choose;
        QTest::newRow("truncated") << "truncated.png" << QSize() << QRgb(0) << choose;
        QTest::newRow("broken SVG") << "broken.svg" << QSize() << QRgb(0) << choose;
        // An empty name makes path() give the temporary folder itself.
        QTest::newRow("a folder") << "" << QSize() << QRgb(0) << choose;
        // The figure agrees with 4 bytes a pixel counted in MiB: 30000 × 30000 × 4 = 3,600,000,000
        // bytes, about 3433.2 MiB, given as 3434.
        QTest::newRow("PNG of 30000 × 30000")
            << "bomb.png" << QSize() << QRgb(0)
            << "It is 30000 × 30000 pixels: reading it would take 3434 MB of memory, more than the 256 MB allowed.";
    }

    // A readable logo is kept as PNG no larger than the header needs; any
    // other file is refused with the reason, within a second and without
    // the memory a huge picture would take.
    void logo()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);
        QFETCH(QString, why);

        QString error;
        // Peak memory is measured from here on, so the pictures made before do not count; 300 MB
        // leaves room above the 256 MB limit named in the reason.
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        const QByteArray png = ReportSettings::readLogo(path(file), &error);
        // On failure the elapsed milliseconds become the message.
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryMb() < 300, qPrintable(QString::number(peakMemoryMb())));
        // An invalid size marks the rows that must be refused with empty bytes and the reason.
        if (!size.isValid()) {
            QVERIFY(png.isEmpty());
            // The error names the file with native separators on its first line and gives the
            // reason on the second.
            QCOMPARE(error, "The logo cannot be read: " + QDir::toNativeSeparators(path(file)) + "\n" + why);
            return;
        }
        QVERIFY(error.isEmpty());
        // readLogo gives PNG bytes whatever the input format, so decoding them as PNG must
        // succeed.
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), size);
        // Only red and blue of the centre pixel are compared, which is enough to tell the red
        // rasters from the blue SVG.
        const QRgb centre = image.pixel(size.width() / 2, size.height() / 2);
        QVERIFY2(qAbs(qRed(centre) - qRed(colour)) < 8 && qAbs(qBlue(centre) - qBlue(colour)) < 8,
                 qPrintable(QString::number(centre, 16)));
    }

    // A logo that came into the settings some other way is read with the
    // same care when a report paints it: a huge one is left out at once.
    void hugeLogoNotPainted()
    {
        ReportSettings settings = letterheadSettings();
        QFile bomb(path("bomb.png"));
        QVERIFY(bomb.open(QIODevice::ReadOnly));
        // The bytes go straight into the field, past readLogo's checks.
        settings.logo = bomb.readAll();
        // A white page 2480 pixels wide, the width the header is drawn to.
        QImage page(2480, 600, QImage::Format_RGB32);
        page.fill(Qt::white);
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&page);
        Letterhead(settings).drawHeader(painter, page.width());
        painter.end();
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryMb() < 300, qPrintable(QString::number(peakMemoryMb())));
        // Asked directly, the settings give a null image for this logo too.
        QVERIFY(settings.logoImage().isNull());
    }

    // Every field reaches the file; an unreadable logo is refused and the
    // dialog keeps the one it had.
    void dialog()
    {
        const QString file = path("dialog.json");
        ReportSettings before = letterheadSettings();
        QString error;
        // The file starts with a known logo, so the dialog has one to keep when the new choice
        // fails.
        before.logo = ReportSettings::readLogo(path("small.jpg"), &error);
        QVERIFY(before.save(file, &error));

        ReportSettingsDialog dialog(file);
        dialog.show();
        QCOMPARE(dialog.settings(), before);
        // The preview label already shows the loaded logo before any change.
        QVERIFY(!dialog.findChild<QLabel *>("lblLogoPreview")->pixmap(Qt::ReturnByValue).isNull());
        QString message;
        // The first handler picks text.png in the file chooser, the second closes the error box
        // with OK and keeps its text in message.
        answerModals({[this](QWidget *chooser) { chooseFile(chooser, path("text.png")); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        dialog.findChild<QPushButton *>("btnLogo")->click();
        // The file is read off the window's thread; meanwhile OK waits.
        QVERIFY(!dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
        // QTRY_VERIFY keeps processing events until the read has reported back and the message box
        // was answered.
        QTRY_VERIFY(message.startsWith("The logo cannot be read"));
        QCOMPARE(dialog.settings().logo, before.logo);
        // With the read done OK is enabled again, although the new logo was refused.
        QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());

        // Removing the logo is the change checked in the saved file, beside three text fields.
        dialog.findChild<QPushButton *>("btnRemoveLogo")->click();
        // The blanks around the client and the report number are expected trimmed in the saved
        // file.
        dialog.findChild<QLineEdit *>("edtClient")->setText("  Harbour Board ");
        dialog.findChild<QLineEdit *>("edtReportNumber")->setText(" R-2026-014 ");
        dialog.findChild<QPlainTextEdit *>("edtAddress")->setPlainText("Pier 9");
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Every field not touched in the dialog is expected unchanged from the file it opened.
        ReportSettings expected = before;
        expected.logo.clear();
        expected.client = "Harbour Board";
        expected.reportNumber = "R-2026-014";
        expected.address = "Pier 9";
        QCOMPARE(ReportSettings::load(file), expected);
    }

    // A file that cannot be written: the dialog says so and stays open.
    void unwritableFile()
    {
        // A regular file named plain-file stands where a folder would have to be, so nothing can
        // be written beneath it.
        writeFile("plain-file", "x");
        ReportSettingsDialog dialog(path("plain-file/settings.json"));
        dialog.show();
        dialog.findChild<QLineEdit *>("edtCompany")->setText("Reed");
        QString message;
        // Only one modal is expected: the save error, answered with OK.
        answerNextModal(clickMessageBox(QMessageBox::Ok, &message));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        // Still visible after OK: a failed save does not accept the dialog.
        QVERIFY(dialog.isVisible());
        QCOMPARE(message, "The report settings could not be saved to "
                              + QDir::toNativeSeparators(path("plain-file/settings.json")) + ".");
    }
};

MERIDO_TEST_MAIN(TestReportSettings)
#include "tst_reportsettings.moc"
