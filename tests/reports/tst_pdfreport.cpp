/*
 * Checks PdfReport against the PDF it writes: page counts, page numbering, headings and table
 * texts, and failure on a device that takes less than it is given. initTestCase writes a report
 * with no readings to learn rowsPerPage, and pageCounts sizes its items from that at the page
 * boundary. The columns are made once for every test and freed in cleanupTestCase. FullDevice
 * stands in for a disk that fills up, and fullDisk hands it to ExportFile::writeChecked.
 */
#include "reportfixtures.h"
#include "reports/exportfile.h"
#include "reports/pdfreport.h"
#include "reports/reportcolumn.h"

#include <QImage>
#include <QPixmap>
#include <QSaveFile>
#include <QTemporaryDir>

#include <limits>

// A disk that fills up after capacity bytes: the write that crosses the
// limit takes only what fits, and none reports an error.
class FullDevice : public QIODevice
{
public:
    explicit FullDevice(qint64 capacity)
        : capacity(capacity)
    {
        // Opened at once, so the report can write without opening it.
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 length) override
    {
        // Takes what still fits; once full it returns 0, never -1, so only the short count tells.
        const qint64 taken = qMin(length, capacity - written);
        written += taken;
        return taken;
    }

private:
    qint64 capacity;
    qint64 written = 0;
};

// The PDF report: pages, headings and table texts as a PDF reader sees them.
class TestPdfReport : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QList<ReportColumn *> columns;
    int rowsPerPage = 0;

    bool write(PdfReport &report, const QString &file)
    {
        QSaveFile out(file);
        // The file is committed only when open and write both succeed; an uncommitted QSaveFile
        // leaves no file behind.
        return out.open(QIODevice::WriteOnly) && report.write(&out) && out.commit();
    }

private slots:
    void initTestCase()
    {
        columns << new ReportColumn{"No.", 2} << new ReportColumn{"Time", 3} << new ReportColumn{"Value", 3}
                << new ReportColumn{"Unit", 2} << new ReportColumn{"Basis", 2};
        std::unique_ptr<ItemData> item(itemWithReadings(0));
        const auto model = tableOf(item.get());
        PdfReport report(*model, columns);
        QVERIFY(write(report, dir.filePath("probe.pdf")));
        // Read from the report after it is written, and used by pageCounts.
        rowsPerPage = report.rowsPerPage();
        // Must be more than 1, or "one reading more" would not cross a page.
        QVERIFY(rowsPerPage > 1);
    }

    void cleanupTestCase() { qDeleteAll(columns); }

    void pageCounts_data()
    {
        QTest::addColumn<int>("fullPages");
        QTest::addColumn<int>("extraRows");
        QTest::addColumn<int>("pages");

        // Page 1 is the picture page; table pages follow it.
        QTest::newRow("no readings: the picture page alone") << 0 << 0 << 1;
        QTest::newRow("exactly one table page") << 1 << 0 << 2;
        QTest::newRow("one reading more") << 1 << 1 << 3;
    }

    void pageCounts()
    {
        QFETCH(int, fullPages);
        QFETCH(int, extraRows);
        QFETCH(int, pages);

        // With, say, 30 rows a page: 1 full page and 1 extra row is 31 readings, so 3 pages.
        const int n = fullPages * rowsPerPage + extraRows;
        std::unique_ptr<ItemData> item(itemWithReadings(n));
        const auto model = tableOf(item.get());
        PdfReport report(*model, columns);
        const QString file = dir.filePath(QStringLiteral("pages-%1.pdf").arg(n));
        QVERIFY(write(report, file));
        QCOMPARE(report.pageCount(), pages);
        QCOMPARE(pdfPageCount(file), pages);
        const QString total = QString::number(pages);
        // Each page carries "page/total".
        QVERIFY(pdfText(file, 1).contains("1/" + total));
        QVERIFY(pdfText(file, pages).contains(total + "/" + total));
        // A full table page, or the one reading left on the last.
        if (pages > 1) {
            const int expectedRows = extraRows ? extraRows : rowsPerPage;
            // Each table row shows "um" once, so counting that word counts rows.
            QCOMPARE(pdfText(file, pages).count(QRegularExpression("\\bum\\b")), expectedRows);
        }
    }

    void fullDisk_data()
    {
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<bool>("written");

        QTest::newRow("full from the start") << qint64(0) << false;
        // Full after 64 KiB.
        QTest::newRow("full after the first page") << qint64(64 * 1024) << false;
        // Half the largest qint64, so the device never fills.
        QTest::newRow("room enough") << std::numeric_limits<qint64>::max() / 2 << true;
    }

    // A short write makes the report fail, wherever it happens.
    void fullDisk()
    {
        QFETCH(qint64, capacity);
        QFETCH(bool, written);

        // 3000 readings, so the report runs to many pages.
        std::unique_ptr<ItemData> item(itemWithReadings(3000));
        const auto model = tableOf(item.get());
        PdfReport report(*model, columns);
        FullDevice device(capacity);
        QCOMPARE(ExportFile::writeChecked(&device, [&report](QIODevice *out) { return report.write(out); }), written);
    }

    void contents_data()
    {
        QTest::addColumn<bool>("pictures");

        QTest::newRow("scene picture, histogram and chart") << true;
        QTest::newRow("missing scene file, no pictures") << false;
    }

    // Page 1: the headings of the pictures there are. Then the table with
    // its untranslated titles, the readings' texts and the date line.
    void contents()
    {
        QFETCH(bool, pictures);

        std::unique_ptr<ItemData> item(itemWithReadings(3));
        const auto model = tableOf(item.get());
        PdfReport report(*model, columns);
        QPixmap picture(400, 300);
        picture.fill(Qt::darkCyan);
        const QString scene = dir.filePath("scene.png");
        QVERIFY(picture.toImage().save(scene));
        // A missing scene file gives no scene picture and no heading.
        report.setSceneFile(pictures ? scene : dir.filePath("missing.png"));
        if (pictures) {
            report.setHistogram(picture);
            report.setChart(picture);
        }
        const QString file = dir.filePath(QStringLiteral("contents-%1.pdf").arg(pictures));
        QVERIFY(write(report, file));

        const QString first = pdfText(file, 1);
        for (const char *heading : {"Scene picture:", "Histogram:", "Chart:"})
            QCOMPARE(first.contains(heading), pictures);
        const QString table = pdfText(file, 2).simplified();
        QVERIFY2(table.contains("No. Time Value Unit Basis"), qPrintable(table));
        QVERIFY(table.contains("1 2026-03-01 09:30:00 100 um Fe"));
        // A negative over-range reading shows "-OL"; this one has NFe basis.
        QVERIFY(table.contains("2 2026-03-01 09:30:01 -OL um NFe"));
        QVERIFY(table.contains("3 2026-03-01 09:30:02 OL um Fe"));
        // The date line carries today's date.
        QVERIFY(table.contains(QDate::currentDate().toString("yyyy-MM-dd")));
        QVERIFY(table.contains("2/2"));
    }
};

MERIDO_TEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
