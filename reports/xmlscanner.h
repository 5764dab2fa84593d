#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <string_view>

// A small pull parser for the XML of workbook parts, several times faster
// than QXmlStreamReader on large sheets. It checks what the readers rely on:
// tags nest and match, one root element, attributes are quoted, entities are
// the predefined ones or character references. Names are compared by their
// local part, without the namespace prefix. Document type declarations are
// refused. Malformed input ends in Invalid with errorString() set.
//
// A document too large to hold in memory is read from a source, piece by
// piece: the scanner keeps only the token it is on, which may not be longer
// than maxTokenLength.
class XmlScanner
{
public:
    enum Token { StartElement, EndElement, Characters, EndDocument, Invalid };

    // Fills data with up to length bytes; returns how many, 0 at the end of
    // the document, -1 on an error.
    using Source = std::function<qint64(char *data, qint64 length)>;
    static constexpr int maxTokenLength = 16 * 1024 * 1024;
    static constexpr int maxDepth = 256;

    // The scanner reads data in place: data must outlive it.
    explicit XmlScanner(const QByteArray &data);
    XmlScanner(QByteArray &&) = delete;
    explicit XmlScanner(Source source);

    Token next();
    // Advances like next(); false at the end of the document or on an error.
    bool readNext();
    Token token() const { return current; }
    // The local name of the element of the current start or end tag.
    bool isNamed(const char *localName) const;
    // Whether an element of this local name is open around the current token.
    bool isInside(const char *localName) const;
    // The attribute of the current start tag with this local name, in
    // UTF-8 with entities decoded; null when it is absent. Without entities
    // it points into the data, so it must not outlive that.
    QByteArray attribute(const char *localName);
    // The attributes of these local names of the current start tag, in one
    // pass, with no copy: each value as it stands between its quotes,
    // entities not decoded, valid until the scanner moves on; a null view
    // when the attribute is absent.
    void rawAttributes(std::initializer_list<const char *> localNames, std::string_view *values) const;
    // At a start tag: the text up to its end tag, which is current then, as
    // attribute() gives it. Child elements are an error. Values read from a
    // source are always copies.
    QByteArray readElementText();
    // The same text appended to text, which a caller reusing one buffer
    // thus fills with no allocation; false on an error.
    bool appendElementText(QByteArray *text);
    // At a start tag: moves to its end tag.
    void skipElement();

    bool hasError() const { return !error.isEmpty(); }
    QString errorString() const { return error; }
    // Where the scanner stands, for messages.
    qint64 offset() const { return dropped + (position - begin); }

private:
    Token advance();
    bool refill();
    void popOpen();
    Token fail(const QString &message);
    Token startTag();
    Token endTag();
    bool decode(const char *from, const char *to, QByteArray *out);
    QByteArray decoded(const char *from, const char *to);
    const char *nameEnd(const char *from) const;

    const char *begin;
    const char *position;
    const char *end;
    QString error;
    // The names of the elements open, innermost last: offset and length in
    // openNames, which holds copies, since a source's data moves on.
    QVector<QPair<int, int>> open;
    QByteArray openNames;
    // Reading from a source: the piece of the document in memory, how much
    // was dropped before it, and where the token being scanned starts.
    Source source;
    QByteArray window;
    qint64 dropped = 0;
    bool sourceEnded = true;
    const char *tokenStart = nullptr;
    Token current = Invalid;
    bool sawRoot = false;
    bool emptyElement = false;
    const char *name = nullptr;
    int nameLength = 0;
    const char *attributesFrom = nullptr;
    const char *attributesTo = nullptr;
    const char *textFrom = nullptr;
    const char *textTo = nullptr;
    bool textIsRaw = false;
};
