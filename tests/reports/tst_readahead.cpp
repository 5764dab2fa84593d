#include "reports/readahead.h"
#include "support/testsupport.h"

#include <QElapsedTimer>

// Reading a stream ahead on a thread of its own: the reader gets exactly
// what the source gives, in order, then its end or its failure.
class TestReadAhead : public QObject
{
    Q_OBJECT

    // A source of `size` bytes counting up, handed out in pieces of at most
    // `piece` bytes; it fails at its end when told to.
    static ReadAhead::Source counting(qint64 size, qint64 piece, bool fails, qint64 *at)
    {
        return [=](char *data, qint64 length) -> qint64 {
            if (*at == size)
                return fails ? -1 : 0;
            const qint64 n = qMin(qMin(length, piece), size - *at);
            for (qint64 i = 0; i < n; ++i)
                data[i] = char((*at + i) % 251);
            *at += n;
            return n;
        };
    }

private slots:
    void handsOverTheStream_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("piece");
        QTest::addColumn<qint64>("readLength");
        QTest::addColumn<bool>("fails");

        QTest::newRow("empty") << qint64(0) << qint64(10) << qint64(7) << false;
        QTest::newRow("small pieces, larger reads") << qint64(100000) << qint64(3) << qint64(4096) << false;
        QTest::newRow("large pieces, small reads") << qint64(3000000) << qint64(1 << 20) << qint64(1000) << false;
        QTest::newRow("failing after its data") << qint64(500000) << qint64(70000) << qint64(65536) << true;
        QTest::newRow("failing at once") << qint64(0) << qint64(1) << qint64(1) << true;
    }

    void handsOverTheStream()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, piece);
        QFETCH(qint64, readLength);
        QFETCH(bool, fails);

        qint64 at = 0;
        ReadAhead ahead(counting(size, piece, fails, &at));
        QByteArray buffer(int(readLength), Qt::Uninitialized);
        qint64 total = 0;
        qint64 n = 0;
        while ((n = ahead.read(buffer.data(), readLength)) > 0) {
            for (qint64 i = 0; i < n; ++i)
                QCOMPARE(buffer.at(int(i)), char((total + i) % 251));
            total += n;
        }
        QCOMPARE(total, size);
        QCOMPARE(n, fails ? qint64(-1) : qint64(0));
        // The end, or the failure, stays.
        QCOMPARE(ahead.read(buffer.data(), readLength), fails ? qint64(-1) : qint64(0));
    }

    // A reader that stops early, with the thread waiting for room ahead of
    // an endless source, ends it at once.
    void stopsWhenTheReaderStops()
    {
        QElapsedTimer timer;
        timer.start();
        {
            ReadAhead ahead([](char *data, qint64 length) {
                memset(data, 'x', size_t(length));
                return length;
            });
            char byte = 0;
            QCOMPARE(ahead.read(&byte, 1), qint64(1));
            QCOMPARE(byte, 'x');
            QTest::qWait(50);
        }
        QVERIFY(timer.elapsed() < 5000);
    }
};

MERIDO_TEST_MAIN(TestReadAhead)
#include "tst_readahead.moc"
