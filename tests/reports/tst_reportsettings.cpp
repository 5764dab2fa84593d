#include "reportfixtures.h"
#include "reports/reportsettings.h"
#include "reports/reportsettingsdialog.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

// The report settings, their file, the logo and their dialog.
class TestReportSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) { return dir.filePath(name); }


    void writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

private slots:
    void initTestCase()
    {
        QImage wide(3000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(path("wide.png")));
        QVERIFY(wide.copy(0, 0, 300, 100).save(path("small.jpg")));
        QVERIFY(wide.copy(0, 0, 30, 10).save(path("logo.gif.png"), "PNG"));
        QVERIFY(QFile::rename(path("logo.gif.png"), path("renamed.jpg")));
        writeFile("logo.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                              "<rect width='200' height='100' fill='#0000ff'/></svg>");
        writeFile("broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\"");
        writeFile("text.png", "not a picture");
        writeFile("truncated.png", [this] {
            QFile png(path("wide.png"));
            png.open(QIODevice::ReadOnly);
            return png.read(200);
        }());
    }

    void fileRoundTrip()
    {
        ReportSettings settings = letterheadSettings();
        QString error;
        settings.logo = ReportSettings::readLogo(path("small.jpg"), &error);
        QVERIFY(settings.save(path("sub/folder/report.json"), &error));
        QCOMPARE(ReportSettings::load(path("sub/folder/report.json")), settings);
        QVERIFY(!settings.isEmpty());
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");

        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"company\": ");
        QTest::newRow("a broken logo is dropped") << QByteArray("{\"logo\": \"bm90IGEgcGljdHVyZQ==\"}");
    }

    // Give the default settings: reports as without the feature.
    void unreadableFiles()
    {
        QFETCH(QByteArray, contents);
        const QString file = path("settings.json");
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

        QTest::newRow("PNG, scaled to fit") << "wide.png" << QSize(1200, 400) << qRgb(255, 0, 0);
        QTest::newRow("JPEG, kept") << "small.jpg" << QSize(300, 100) << qRgb(254, 0, 0);
        QTest::newRow("a PNG named .jpg") << "renamed.jpg" << QSize(30, 10) << qRgb(255, 0, 0);
        QTest::newRow("SVG, drawn") << "logo.svg" << QSize(800, 400) << qRgb(0, 0, 255);
        QTest::newRow("missing") << "missing.png" << QSize() << QRgb(0);
        QTest::newRow("text") << "text.png" << QSize() << QRgb(0);
        QTest::newRow("truncated") << "truncated.png" << QSize() << QRgb(0);
        QTest::newRow("broken SVG") << "broken.svg" << QSize() << QRgb(0);
        QTest::newRow("a folder") << "" << QSize() << QRgb(0);
    }

    // A readable logo is kept as PNG no larger than the header needs; any
    // other file is refused with the reason.
    void logo()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(QRgb, colour);

        QString error;
        const QByteArray png = ReportSettings::readLogo(path(file), &error);
        if (!size.isValid()) {
            QVERIFY(png.isEmpty());
            QCOMPARE(error, "The logo cannot be read: " + QDir::toNativeSeparators(path(file))
                                + "\nChoose a PNG, JPEG or SVG picture.");
            return;
        }
        QVERIFY(error.isEmpty());
        const QImage image = QImage::fromData(png, "PNG");
        QCOMPARE(image.size(), size);
        const QRgb centre = image.pixel(size.width() / 2, size.height() / 2);
        QVERIFY2(qAbs(qRed(centre) - qRed(colour)) < 8 && qAbs(qBlue(centre) - qBlue(colour)) < 8,
                 qPrintable(QString::number(centre, 16)));
    }

    // Every field reaches the file; an unreadable logo is refused and the
    // dialog keeps the one it had.
    void dialog()
    {
        const QString file = path("dialog.json");
        ReportSettings before = letterheadSettings();
        QString error;
        before.logo = ReportSettings::readLogo(path("small.jpg"), &error);
        QVERIFY(before.save(file, &error));

        ReportSettingsDialog dialog(file);
        dialog.show();
        QCOMPARE(dialog.settings(), before);
        QVERIFY(!dialog.findChild<QLabel *>("lblLogoPreview")->pixmap(Qt::ReturnByValue).isNull());
        QString message;
        answerModals({[this](QWidget *chooser) { chooseFile(chooser, path("text.png")); },
                      clickMessageBox(QMessageBox::Ok, &message)});
        dialog.findChild<QPushButton *>("btnLogo")->click();
        QVERIFY(message.startsWith("The logo cannot be read"));
        QCOMPARE(dialog.settings().logo, before.logo);

        dialog.findChild<QPushButton *>("btnRemoveLogo")->click();
        dialog.findChild<QLineEdit *>("edtClient")->setText("  Harbour Board ");
        dialog.findChild<QPlainTextEdit *>("edtAddress")->setPlainText("Pier 9");
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        ReportSettings expected = before;
        expected.logo.clear();
        expected.client = "Harbour Board";
        expected.address = "Pier 9";
        QCOMPARE(ReportSettings::load(file), expected);
    }

    // A file that cannot be written: the dialog says so and stays open.
    void unwritableFile()
    {
        writeFile("plain-file", "x");
        ReportSettingsDialog dialog(path("plain-file/settings.json"));
        dialog.show();
        dialog.findChild<QLineEdit *>("edtCompany")->setText("Reed");
        QString message;
        answerNextModal(clickMessageBox(QMessageBox::Ok, &message));
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(message, "The report settings could not be saved to "
                              + QDir::toNativeSeparators(path("plain-file/settings.json")) + ".");
    }
};

MERIDO_TEST_MAIN(TestReportSettings)
#include "tst_reportsettings.moc"
