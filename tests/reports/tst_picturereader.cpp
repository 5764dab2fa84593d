#include "hostilepictures.h"
#include "reports/picturereader.h"
#include "support/testsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

// Pictures read with the size they will be used at in mind: huge ones that
// must be decoded whole are refused from their header, huge JPEGs are
// decoded scaled down, and a JPEG cut short is refused.
class TestPictureReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    static QByteArray jpeg(const QImage &image, bool progressive = false)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setProgressiveScanWrite(progressive);
        writer.write(image);
        return bytes;
    }
    // A picture with detail, as a camera's: every pixel random.
    static QImage noise(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(image.scanLine(y)), size.width());
        return image;
    }
    void writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), qint64(contents.size()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(writeHugePng(path("grey-30000.png"), QSize(30000, 30000), false));
        QVERIFY(writeHugePng(path("colour-20000.png"), QSize(20000, 20000), true));
        QVERIFY(writeHugePng(path("grey-8000x1000.png"), QSize(8000, 1000), false));
        const QByteArray photo = jpeg(noise(QSize(800, 600)));
        writeFile("photo.jpg", photo);
        writeFile("cut.jpg", photo.left(photo.size() * 3 / 5));
        writeFile("cut-in-header.jpg", photo.left(300));
        // Phones append a video or other data behind the picture's end.
        writeFile("trailer.jpg", photo + QByteArray(5000, '\x42') + QByteArray("\xff\xd8\xff", 3));
        writeFile("progressive.jpg", jpeg(noise(QSize(1600, 1200)), true));
        {
            // A 108-megapixel camera's size; grey keeps the test's own
            // picture small while it is written.
            QImage large(12000, 9000, QImage::Format_Grayscale8);
            large.fill(90);
            writeFile("large.jpg", jpeg(large));
        }
        writeFile("text.png", "no picture");
    }

    void refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("why");

        const QString tooLarge = "It is %1 pixels: reading it would take %2 MB of memory, more than the 256 MB allowed.";
        const QString damaged = "The file ends before the picture does: it is damaged or was not copied whole.";
        QTest::newRow("grey PNG bomb") << "grey-30000.png" << tooLarge.arg("30000 × 30000").arg(3434);
        QTest::newRow("colour PNG bomb") << "colour-20000.png" << tooLarge.arg("20000 × 20000").arg(1526);
        QTest::newRow("JPEG cut in its data") << "cut.jpg" << damaged;
        QTest::newRow("JPEG cut in its header") << "cut-in-header.jpg" << QString();
        QTest::newRow("no picture") << "text.png" << QString();
        QTest::newRow("missing") << "missing.png" << QString();
    }

    // Within a second and without the memory the picture would take.
    void refused()
    {
        QFETCH(QString, file);
        QFETCH(QString, why);

        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        QString said;
        QVERIFY(PictureReader::read(path(file), QSize(2000, 2000), &said).isNull());
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryMb() < 300, qPrintable(QString::number(peakMemoryMb())));
        QCOMPARE(said, why);
    }

    void accepted_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("size");

        QTest::newRow("large JPEG, scaled while decoded") << "large.jpg" << QSize(2000, 2000) << QSize(2000, 1500);
        QTest::newRow("small JPEG, as it is") << "photo.jpg" << QSize(2000, 2000) << QSize(800, 600);
        QTest::newRow("JPEG with data behind its end") << "trailer.jpg" << QSize(400, 400) << QSize(400, 300);
        QTest::newRow("progressive JPEG") << "progressive.jpg" << QSize(2000, 2000) << QSize(1600, 1200);
        QTest::newRow("PNG within the limit, scaled") << "grey-8000x1000.png" << QSize(1200, 400) << QSize(1200, 150);
    }

    // Scaled down to fit the box, never up, and decoded without holding
    // the whole large picture.
    void accepted()
    {
        QFETCH(QString, file);
        QFETCH(QSize, box);
        QFETCH(QSize, size);

        resetPeakMemory();
        const double before = peakMemoryMb();
        QString why;
        const QImage image = PictureReader::read(path(file), box, &why);
        QCOMPARE(image.size(), size);
        QVERIFY(why.isEmpty());
        QVERIFY2(peakMemoryMb() - before < 100, qPrintable(QString::number(peakMemoryMb() - before)));
    }

    // Data kept in a store passes the same checks as a file.
    void fromData()
    {
        QFile bomb(path("grey-30000.png"));
        QVERIFY(bomb.open(QIODevice::ReadOnly));
        QString why;
        QVERIFY(PictureReader::fromData(bomb.readAll(), QSize(160, 120), &why).isNull());
        QVERIFY(why.startsWith("It is 30000 × 30000 pixels"));
        QFile photo(path("photo.jpg"));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(PictureReader::fromData(photo.readAll(), QSize(160, 120)).size(), QSize(160, 120));
    }
};

MERIDO_TEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
