/*
 * Drives XmlScanner over small documents, read either from one byte array or from a callback
 * source that hands out a few bytes per call, and checks what it decodes and which inputs end in
 * an error. trace walks the tokens with readNext and records each element "e" as its attribute and
 * its text. hasError is checked after the loop and replaces the whole trace with "error", so a row
 * either decodes completely or fails. Each row is replayed through sources of 1, 3 and 64 bytes,
 * so the result must not depend on where reads split. Further tests cover in-place reads, endless
 * sources and skipElement.
 */
#include "reports/xmlscanner.h"
#include "support/testsupport.h"

// The XML pull scanner of the workbook readers: what it decodes and what it
// refuses. Elements named "e" are traced as attribute "v" and their text.
class TestXmlScanner : public QObject
{
    Q_OBJECT

    static QString trace(const QByteArray &xml) { return trace(XmlScanner(xml)); }

    // The same document read from a source that hands it over in pieces.
    static QString traceInPieces(const QByteArray &xml, int pieceLength)
    {
        // at is the read position the callback shares by reference; it outlives the scanner
        // because trace consumes the scanner before this function returns.
        int at = 0;
        return trace(XmlScanner([&](char *data, qint64 length) {
            // Each call gives the least of the requested length, the piece size and what is left,
            // so once the document is used up a call returns 0; for pieceLength 3 and a 10-byte
            // document the calls give 3, 3, 3, 1, then 0.
            const int n = int(qMin<qint64>(qMin(length, qint64(pieceLength)), xml.size() - at));
            memcpy(data, xml.constData() + at, size_t(n));
            at += n;
            return qint64(n);
        }));
    }

    static QString trace(XmlScanner &&scanner)
    {
        QStringList seen;
        while (scanner.readNext()) {
            // Only start tags named "e" are recorded; readElementText then consumes the element
            // through its end tag, so the loop resumes after it.
            if (scanner.token() == XmlScanner::StartElement && scanner.isNamed("e")) {
                const QByteArray v = scanner.attribute("v");
                const QString text = QString::fromUtf8(scanner.readElementText());
                // An absent attribute (a null array) adds no prefix: "<e v='1'>a</e>" gives "1=a",
                // while "<e/>" gives an empty entry.
                seen << (v.isNull() ? QString() : QString::fromUtf8(v) + '=') + text;
            }
        }
        // The error check comes last, so a failure anywhere, even after good elements were seen,
        // turns the whole trace into "error".
        return scanner.hasError() ? QStringLiteral("error") : seen.join('|');
    }

private slots:
    void scan_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        // Blanks inside text are kept, and an empty element, self-closed or not, gives an empty
        // entry, hence the two trailing separators.
        QTest::newRow("texts kept with their blanks") << QByteArray("<r><e>   -OL</e><e/><e></e></r>") << "   -OL||";
        QTest::newRow("entities and character references")
            << QByteArray("<r><e v='&lt;&amp;&#x41;'>&quot;&apos;&gt;&#66;&#x20AC;</e></r>") << QString::fromUtf8("<&A=\"'>B€");
        // Prefixes are matched away in both element and attribute names, and CDATA is joined
        // unescaped with the text around it.
        QTest::newRow("prefixes, CDATA, comments, declaration")
            << QByteArray("<?xml version=\"1.0\"?>\n<x:r xmlns:x=\"u\"><!-- c --><x:e x:v=\"1\">a<![CDATA[<b>]]>c</x:e></x:r>\n")
            << "1=a<b>c";
        QTest::newRow("spaces around names and values") << QByteArray("<r ><e  v = \"2\" >t</e ></r>") << "2=t";
        QTest::newRow("mismatched end tag") << QByteArray("<r><e>1</f></r>") << "error";
        QTest::newRow("unterminated document") << QByteArray("<r><e>1</e>") << "error";
        QTest::newRow("empty document") << QByteArray("") << "error";
        QTest::newRow("unquoted attribute") << QByteArray("<r><e v=1>x</e></r>") << "error";
        // Attributes must be separated by white space, so a closing quote followed directly by a
        // name is refused.
        QTest::newRow("attribute without space") << QByteArray("<r><e v=\"1\"w=\"2\">x</e></r>") << "error";
        QTest::newRow("unknown entity") << QByteArray("<r><e>&nbsp;</e></r>") << "error";
        QTest::newRow("reference to nothing") << QByteArray("<r><e>&#0;</e></r>") << "error";
        // A document type declaration is refused even when its internal subset is well formed.
        QTest::newRow("document type") << QByteArray("<!DOCTYPE r [<!ENTITY a \"b\">]><r/>") << "error";
        QTest::newRow("text outside the root") << QByteArray("x<r/>") << "error";
        QTest::newRow("two roots") << QByteArray("<r/><r/>") << "error";
        QTest::newRow("element inside a text") << QByteArray("<r><e>a<b/>c</e></r>") << "error";
        QTest::newRow("unterminated comment") << QByteArray("<r><!-- </r>") << "error";
    }

    void scan()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);

        QCOMPARE(trace(xml), expected);
        // Splits through sources of 1, 3 and 64 bytes fall inside names, entities and markers, and
        // every one must give the same result as the whole read.
        for (int piece : {1, 3, 64})
            QCOMPARE(traceInPieces(xml, piece), expected);
    }

    // Reading in place: attributes as they stand between their quotes, and
    // texts appended to a buffer the reader reuses, whole or in pieces.
    void inPlaceReads_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("<r><e a=\"1\" b='x'>text</e></r>") << "1,x:pre-text";
        QTest::newRow("entities stay in attributes, not in texts")
            << QByteArray("<r><e b=\"&amp;\">&lt;a<!-- c --><![CDATA[<b>]]>&#x41;</e></r>") << "-,&amp;:pre-<a<b>A";
        QTest::newRow("prefixes, absent and empty attributes")
            << QByteArray("<x:r xmlns:x=\"u\"><x:e x:a=\"\" c=\"3\"/></x:r>") << ",-:pre-";
        QTest::newRow("an element inside the text") << QByteArray("<r><e a=\"1\">a<b/></e></r>") << "error";
    }

    void inPlaceReads()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, expected);

        // Piece 0 reads from the whole byte array; the other values use a callback source giving
        // at most that many bytes per call.
        for (int piece : {0, 1, 3, 64}) {
            int at = 0;
            XmlScanner scanner = piece == 0 ? XmlScanner(xml) : XmlScanner([&](char *data, qint64 length) {
                const int n = int(qMin<qint64>(qMin(length, qint64(piece)), xml.size() - at));
                memcpy(data, xml.constData() + at, size_t(n));
                at += n;
                return qint64(n);
            });
            QString seen;
            while (scanner.readNext()) {
                if (scanner.token() != XmlScanner::StartElement || !scanner.isNamed("e"))
                    continue;
                // rawAttributes fills one view per requested name, in order. A view with null data
                // means the attribute is absent, while a present empty value has non-null data and
                // shows as an empty string, as the prefixes row expects.
                std::string_view values[2];
                // The views hold the raw text between the quotes, so entities stay undecoded:
                // b="&amp;" yields "&amp;", while the element text decodes "&lt;" to "<".
                scanner.rawAttributes({"a", "b"}, values);
                QStringList attributes;
                for (const std::string_view &value : values)
                    attributes << (value.data() ? QString::fromUtf8(value.data(), int(value.size())) : QStringLiteral("-"));
                // appendElementText adds after existing content, so the "pre-" prefix shows that
                // the buffer is extended, not replaced; a false return shows as "failed", though
                // in the error row hasError turns the outcome into "error" anyway.
                QByteArray text("pre-");
                seen += attributes.join(',') + ':'
                    + QString::fromUtf8(scanner.appendElementText(&text) ? text : QByteArray("failed"));
            }
            QCOMPARE(scanner.hasError() ? QStringLiteral("error") : seen, expected);
        }
    }

    // A source without end: an endless text is refused, and so is an
    // endless nesting of elements.
    void endlessDocumentsRefused_data()
    {
        QTest::addColumn<QByteArray>("repeated");

        QTest::newRow("blanks") << QByteArray(4096, ' ');
        QTest::newRow("nesting") << QByteArray("<e>");
    }

    void endlessDocumentsRefused()
    {
        QFETCH(QByteArray, repeated);

        // at starts at -3, so the first three bytes handed out are "<r>", taken from index at + 3
        // of that literal; after that the repeated bytes cycle without end.
        qint64 at = -3;
        XmlScanner scanner([&](char *data, qint64 length) {
            for (qint64 i = 0; i < length; ++i, ++at)
                data[i] = at < 0 ? "<r>"[at + 3] : repeated.at(int(at % repeated.size()));
            // Returning the full length every time means the source never runs dry, so the loop
            // below ends only because the scanner stops with an error.
            return length;
        });
        while (scanner.readNext()) {
        }
        QVERIFY(scanner.hasError());
    }

    // Skipping an element passes over everything inside it.
    void skipElement()
    {
        const QByteArray xml("<r><s><e>1</e><t/></s><e>2</e></r>");
        XmlScanner scanner(xml);
        // The first readNext gives the start of r, the second the start of s.
        QVERIFY(scanner.readNext() && scanner.readNext());
        QVERIFY(scanner.isNamed("s"));
        // skipElement stops on the matching end tag of s, not on the token after it, so the nested
        // e holding "1" and the element t are never seen.
        scanner.skipElement();
        QCOMPARE(scanner.token(), XmlScanner::EndElement);
        QVERIFY(scanner.isNamed("s"));
        QVERIFY(scanner.readNext());
        QVERIFY(scanner.isNamed("e"));
        // isInside tests the elements still open, and s is no longer one of them.
        QVERIFY(scanner.isInside("r"));
        QVERIFY(!scanner.isInside("s"));
        QCOMPARE(scanner.readElementText(), QByteArray("2"));
    }
};

MERIDO_TEST_MAIN(TestXmlScanner)
#include "tst_xmlscanner.moc"
