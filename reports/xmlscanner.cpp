/*
 * Splits XML into start tags, end tags, text and the end of the document, one token per next(),
 * from a byte array held in memory or from a Source callback read a mebibyte at a time into a
 * sliding window. Names, attribute ranges and text ranges are pointers into the current bytes, but
 * the names of open elements are also copied into openNames, with their offsets and lengths in
 * open, so end tags can be matched and isInside() answered after the window has moved. A
 * self-closing tag yields its StartElement and, on the following call, its EndElement. Errors are
 * sticky: the first message is kept and every later next() returns Invalid. Entities are decoded
 * only when a value or a text is asked for.
 */
#include "xmlscanner.h"

#include <cstring>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startsWith(const char *from, const char *to, const char *prefix)
{
    const size_t n = std::strlen(prefix);
    return size_t(to - from) >= n && std::memcmp(from, prefix, n) == 0;
}

// The end of the first occurrence of marker at or after from, or nullptr.
const char *after(const char *from, const char *to, const char *marker)
{
    const size_t n = std::strlen(marker);
    for (const char *p = from; size_t(to - p) >= n; ++p) {
        // memchr jumps to the next possible first byte, and the loop's ++p moves past a candidate
        // that did not match; e.g. "?>" in "a?b?>" fails at index 1, matches at index 3 and
        // returns index 5.
        p = static_cast<const char *>(std::memchr(p, marker[0], size_t(to - p)));
        if (!p || size_t(to - p) < n)
            return nullptr;
        if (std::memcmp(p, marker, n) == 0)
            return p + n;
    }
    return nullptr;
}

bool localNameIs(const char *name, int length, const char *wanted)
{
    // Called for every tag and attribute: compared by hand, the prefix
    // dropped on the way.
    int i = 0;
    // Everything up to the first colon is the prefix: "r:id" is compared as "id", so any namespace
    // prefix matches.
    for (int colon = 0; colon < length; ++colon) {
        if (name[colon] == ':') {
            i = colon + 1;
            break;
        }
    }
    for (; i < length; ++i, ++wanted) {
        if (*wanted == '\0' || *wanted != name[i])
            return false;
    }
    // Both must end together: "row" matches neither "rows" nor "ro".
    return *wanted == '\0';
}
}

// begin, position and end point into data's buffer, so data must outlive the scanner and stay
// unchanged.
XmlScanner::XmlScanner(const QByteArray &data)
    : begin(data.constData())
    , position(data.constData())
    , end(data.constData() + data.size())
{
}

// Nothing is buffered yet: the first next() finds no bytes, fails with a premature end and refills
// the window before scanning again.
XmlScanner::XmlScanner(Source source)
    : begin(nullptr)
    , position(nullptr)
    , end(nullptr)
    , source(std::move(source))
    , sourceEnded(false)
{
}

bool XmlScanner::refill()
{
    // Keep the token being scanned; drop what came before it.
    if (end - tokenStart >= maxTokenLength) {
        fail(QStringLiteral("an element or a text longer than %1 bytes").arg(maxTokenLength));
        return false;
    }
    const int from = int(tokenStart - begin);
    dropped += from;
    window.remove(0, from);
    const int kept = window.size();
    const int piece = 1024 * 1024;
    // Up to a mebibyte is read after the kept bytes; the window is then cut to what the source
    // returned, nothing on an error.
    window.resize(kept + piece);
    const qint64 n = source(window.data() + kept, piece);
    window.resize(kept + int(qMax<qint64>(n, 0)));
    // Resizing may move the buffer, so begin, end, position and tokenStart are rebuilt; views
    // handed out for earlier tokens, such as attribute values and text ranges, no longer hold.
    begin = window.constData();
    end = begin + window.size();
    position = tokenStart = begin;
    if (n < 0) {
        fail(QStringLiteral("the document cannot be read"));
        return false;
    }
    // A read of zero bytes marks the end: next() then accepts whatever the final scan returns,
    // failure included.
    sourceEnded = n == 0;
    return true;
}

XmlScanner::Token XmlScanner::fail(const QString &message)
{
    if (error.isEmpty())
        error = QStringLiteral("%1 at byte %2").arg(message).arg(offset());
    // Moving position to end stops advance() from scanning further.
    position = end;
    return Invalid;
}

const char *XmlScanner::nameEnd(const char *from) const
{
    const char *p = from;
    while (p < end && !isSpace(*p) && *p != '/' && *p != '>' && *p != '=' && *p != '<' && *p != '"' && *p != '\'')
        ++p;
    return p;
}

XmlScanner::Token XmlScanner::next()
{
    if (hasError())
        return current = Invalid;
    // With a source, every failure is retried: the error is cleared and the token rescanned from
    // its first byte with more data; Invalid stands only once the source has ended or refill()
    // refuses.
    for (;;) {
        tokenStart = position;
        current = advance();
        // A token cut off by the end of what was read so far is scanned
        // again once more has been read.
        if (current != Invalid || sourceEnded)
            return current;
        error.clear();
        position = tokenStart;
        if (!refill())
            return current = Invalid;
    }
}

XmlScanner::Token XmlScanner::advance()
{
    if (hasError())
        return Invalid;
    // The self-closing tag was returned as a StartElement with its element still open; its
    // EndElement comes here, with name still that of the start tag.
    if (emptyElement) {
        emptyElement = false;
        popOpen();
        return EndElement;
    }
    while (position < end) {
        if (*position != '<') {
            const char *from = position;
            const char *to = static_cast<const char *>(std::memchr(position, '<', size_t(end - position)));
            // Text reaching the end of the bytes while more may come counts as cut off, so next()
            // rescans it with more data and a Characters token is never split by the window.
            if (!to && !sourceEnded)
                return fail(QStringLiteral("unterminated text"));
            position = to ? to : end;
            // Outside the root element only whitespace may appear, and it yields no token.
            if (open.isEmpty()) {
                for (const char *p = from; p < position; ++p) {
                    if (!isSpace(*p))
                        return fail(QStringLiteral("text outside the root element"));
                }
                continue;
            }
            textFrom = from;
            textTo = position;
            textIsRaw = false;
            return Characters;
        }
        // Most tags are plain start tags: they skip the other kinds' tests.
        const char second = position + 1 < end ? position[1] : '\0';
        // A '<' as the last byte gives second '\0' and falls to startTag(), which fails on the
        // empty name and so is retried with more data.
        if (second != '?' && second != '!' && second != '/' && second != '\0') {
            return startTag();
        } else if (startsWith(position, end, "<?")) {
            position = after(position + 2, end, "?>");
            if (!position)
                return fail(QStringLiteral("unterminated processing instruction"));
        } else if (startsWith(position, end, "<!--")) {
            position = after(position + 4, end, "-->");
            if (!position)
                return fail(QStringLiteral("unterminated comment"));
        } else if (startsWith(position, end, "<![CDATA[")) {
            const char *from = position + 9;
            const char *to = after(from, end, "]]>");
            // CDATA is marked raw so readers append it without entity decoding; textTo stops
            // before the "]]>".
            if (!to || open.isEmpty())
                return fail(QStringLiteral("misplaced or unterminated CDATA section"));
            textFrom = from;
            textTo = to - 3;
            textIsRaw = true;
            position = to;
            return Characters;
        } else if (startsWith(position, end, "<!")) {
            return fail(QStringLiteral("document type declarations are not accepted"));
        } else if (startsWith(position, end, "</")) {
            return endTag();
        } else {
            return startTag();
        }
    }
    // The end is accepted only once the source has ended with a root seen and every element
    // closed, so an empty document fails.
    if (!open.isEmpty() || !sawRoot || !sourceEnded)
        return fail(QStringLiteral("premature end of document"));
    return EndDocument;
}

XmlScanner::Token XmlScanner::startTag()
{
    const char *from = position + 1;
    const char *to = nameEnd(from);
    if (to == from)
        return fail(QStringLiteral("malformed tag"));
    if (open.isEmpty() && sawRoot)
        return fail(QStringLiteral("a second root element"));
    if (open.size() >= maxDepth)
        return fail(QStringLiteral("elements nested deeper than %1").arg(maxDepth));
    name = from;
    nameLength = int(to - from);
    attributesFrom = to;
    // Check the attributes (name="value" or name='value') to find the tag's end.
    const char *p = to;
    for (;;) {
        const char *spaced = p;
        while (p < end && isSpace(*p))
            ++p;
        if (p >= end)
            return fail(QStringLiteral("unterminated tag"));
        if (*p == '>' || (*p == '/' && p + 1 < end && p[1] == '>'))
            break;
        const char *attributeEnd = nameEnd(p);
        // spaced == p requires whitespace before each attribute, so <a b="1"c="2"> and <a="x">
        // both fail.
        if (attributeEnd == p || spaced == p)
            return fail(QStringLiteral("malformed attribute"));
        p = attributeEnd;
        while (p < end && isSpace(*p))
            ++p;
        if (p >= end || *p != '=')
            return fail(QStringLiteral("attribute without a value"));
        ++p;
        while (p < end && isSpace(*p))
            ++p;
        if (p >= end || (*p != '"' && *p != '\''))
            return fail(QStringLiteral("unquoted attribute value"));
        const char quote = *p++;
        const char *close = static_cast<const char *>(std::memchr(p, quote, size_t(end - p)));
        // The value ends at the next matching quote: a '>' inside quotes is allowed, a '<' is not.
        if (!close || std::memchr(p, '<', size_t(close - p)))
            return fail(QStringLiteral("malformed attribute value"));
        p = close + 1;
    }
    attributesTo = p;
    // For "/>" position moves past both characters; the element is popped on the next call.
    emptyElement = *p == '/';
    position = p + (emptyElement ? 2 : 1);
    sawRoot = true;
    // The name is copied because the window may move before the end tag, which is matched against
    // this copy.
    open.append({openNames.size(), nameLength});
    openNames.append(name, nameLength);
    return StartElement;
}

XmlScanner::Token XmlScanner::endTag()
{
    const char *from = position + 2;
    const char *to = nameEnd(from);
    const char *p = to;
    while (p < end && isSpace(*p))
        ++p;
    // Whitespace may follow the name, as in "</row >", but nothing else.
    if (p >= end || *p != '>' || open.isEmpty())
        return fail(QStringLiteral("malformed end tag"));
    const QPair<int, int> top = open.last();
    // Names are compared byte for byte, prefix included: <x:a> must close with </x:a>.
    if (top.second != int(to - from) || std::memcmp(openNames.constData() + top.first, from, size_t(top.second)) != 0)
        return fail(QStringLiteral("end tag does not match its start tag"));
    popOpen();
    // name points at the end tag so isNamed() works on EndElement tokens too.
    name = from;
    nameLength = int(to - from);
    position = p + 1;
    return EndElement;
}

void XmlScanner::popOpen()
{
    openNames.truncate(open.takeLast().first);
}

// False at the end of the document and on an error; hasError() tells them apart.
bool XmlScanner::readNext()
{
    const Token token = next();
    return token != EndDocument && token != Invalid;
}

bool XmlScanner::isNamed(const char *localName) const
{
    return name && localNameIs(name, nameLength, localName);
}

bool XmlScanner::isInside(const char *localName) const
{
    // The whole stack is searched, the current start tag included: right after <sheetData>
    // isInside("sheetData") is true, after its end tag it is not.
    for (const QPair<int, int> &element : open) {
        if (localNameIs(openNames.constData() + element.first, element.second, localName))
            return true;
    }
    return false;
}

bool XmlScanner::decode(const char *from, const char *to, QByteArray *out)
{
    while (from < to) {
        const char *amp = static_cast<const char *>(std::memchr(from, '&', size_t(to - from)));
        out->append(from, int((amp ? amp : to) - from));
        if (!amp)
            return true;
        const char *semicolon = static_cast<const char *>(std::memchr(amp, ';', size_t(to - amp)));
        // More than 12 bytes from '&' to ';' is refused; e.g. "&#233;" spans 5 and appends the two
        // UTF-8 bytes of é.
        if (!semicolon || semicolon - amp > 12) {
            fail(QStringLiteral("malformed entity"));
            return false;
        }
        const QByteArray entity(amp + 1, int(semicolon - amp - 1));
        if (entity == "lt") {
            out->append('<');
        } else if (entity == "gt") {
            out->append('>');
        } else if (entity == "amp") {
            out->append('&');
        } else if (entity == "quot") {
            out->append('"');
        } else if (entity == "apos") {
            out->append('\'');
        } else {
            bool ok = false;
            // Only lowercase "#x" reads hex: "&#X41;" is read as decimal "X41" and fails, as do
            // zero, surrogates and values beyond 0x10FFFF.
            const uint code = entity.startsWith("#x") ? entity.mid(2).toUInt(&ok, 16)
                              : entity.startsWith('#') ? entity.mid(1).toUInt(&ok, 10)
                                                       : 0;
            if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                fail(QStringLiteral("unknown entity \"%1\"").arg(QString::fromLatin1(entity)));
                return false;
            }
            const char32_t character = code;
            out->append(QString::fromUcs4(&character, 1).toUtf8());
        }
        from = semicolon + 1;
    }
    return true;
}

QByteArray XmlScanner::decoded(const char *from, const char *to)
{
    // Most values hold no entity: they are handed out in place, unless the
    // data moves on as the source is read.
    if (!std::memchr(from, '&', size_t(to - from)))
        return source ? QByteArray(from, int(to - from)) : QByteArray::fromRawData(from, int(to - from));
    QByteArray value;
    // A null array signals a failed decode, with the error already set.
    return decode(from, to, &value) ? value : QByteArray();
}

QByteArray XmlScanner::attribute(const char *localName)
{
    std::string_view raw;
    rawAttributes({localName}, &raw);
    // An absent attribute gives a null array; a present one, even empty or failing to decode,
    // gives a non-null one.
    if (!raw.data())
        return QByteArray();
    const QByteArray value = decoded(raw.data(), raw.data() + raw.size());
    return value.isNull() ? QByteArray("") : value;
}

void XmlScanner::rawAttributes(std::initializer_list<const char *> localNames, std::string_view *values) const
{
    // values must hold one slot per name; a name not found leaves its slot with a null data(),
    // while an empty value has a non-null one.
    for (size_t i = 0; i < localNames.size(); ++i)
        values[i] = std::string_view();
    const char *p = attributesFrom;
    while (p < attributesTo) {
        while (p < attributesTo && isSpace(*p))
            ++p;
        const char *attributeEnd = nameEnd(p);
        if (attributeEnd == p)
            break;
        const char *quote = p;
        // No bound is checked here: startTag() already found a quoted value for each attribute in
        // this range.
        while (*quote != '"' && *quote != '\'')
            ++quote;
        const char *close = static_cast<const char *>(std::memchr(quote + 1, *quote, size_t(attributesTo - quote - 1)));
        std::string_view *value = values;
        for (const char *localName : localNames) {
            // A filled slot is skipped, so for a repeated attribute the first occurrence wins, and
            // each attribute fills at most one slot.
            if (!value->data() && localNameIs(p, int(attributeEnd - p), localName)) {
                *value = std::string_view(quote + 1, size_t(close - quote - 1));
                break;
            }
            ++value;
        }
        p = close + 1;
    }
}

bool XmlScanner::appendElementText(QByteArray *text)
{
    // Called right after a StartElement: text up to its end tag is appended, CDATA as is and other
    // text decoded; a child element fails, and <v/> returns true with nothing appended.
    for (;;) {
        switch (next()) {
        case Characters:
            if (textIsRaw)
                text->append(textFrom, int(textTo - textFrom));
            else if (!decode(textFrom, textTo, text))
                return false;
            break;
        case EndElement:
            return true;
        case StartElement:
            fail(QStringLiteral("an element inside a text"));
            return false;
        default:
            return false;
        }
    }
}

QByteArray XmlScanner::readElementText()
{
    QByteArray text("");
    bool first = true;
    for (;;) {
        switch (next()) {
        case Characters:
            // The first chunk comes from decoded(), which may avoid a copy; later chunks are
            // appended. The result is "" for an empty element and null on failure.
            if (first && !textIsRaw) {
                text = decoded(textFrom, textTo);
            } else if (textIsRaw || first) {
                text.append(textFrom, int(textTo - textFrom));
            } else if (!decode(textFrom, textTo, &text)) {
                return QByteArray();
            }
            first = false;
            break;
        case EndElement:
            return text.isNull() ? QByteArray("") : text;
        case StartElement:
            fail(QStringLiteral("an element inside a text"));
            return QByteArray();
        default:
            return QByteArray();
        }
    }
}

void XmlScanner::skipElement()
{
    // depth counts the element just started, so the loop ends when its own end tag pops it,
    // skipping every child; on an error it stops silently, leaving hasError() to report it.
    const int depth = open.size();
    while (open.size() >= depth) {
        const Token token = next();
        if (token == Invalid || token == EndDocument)
            return;
        if (token == EndElement && open.size() < depth)
            return;
    }
}
