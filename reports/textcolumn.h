#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QStringList>
#include <QVector>

class QPainter;
class QRect;

// Draws a column of short texts, one to a line, as drawText() lays out the
// texts joined by line breaks, but far faster: each character is shaped
// once, the kerning of each pair of characters once, and the whole column
// goes to the paint engine as one glyph run. Texts of digits, signs, colons
// and the letters of "OL", "µm" and "mil" take this road; a column with any other character is
// drawn by drawText().
class TextColumn
{
public:
    // The painter's font and device, as they are when the column is drawn.
    explicit TextColumn(QPainter &painter);

    // As painter.drawText(box, Qt::AlignRight | Qt::AlignTop, texts.join('\n')).
    void drawRightAligned(QPainter &painter, const QRect &box, const QStringList &texts);

private:
    struct Glyph
    {
        quint32 index = 0;
        qreal advance = 0;
    };

    bool shape(const QString &text, QVector<quint32> *indexes, qreal *advance);
    bool glyphRun(const QRect &box, const QStringList &texts, QGlyphRun *run, qreal *widest);
    qreal kerning(int first, int second);

    QFont font;
    QPaintDevice *device = nullptr;
    QRawFont rawFont;
    bool usable = false;
    qreal ascent = 0;
    qreal pitch = 0; // from one line's top to the next one's
    qreal singleHeight = 0;
    QVector<Glyph> glyphs; // by the character's place in the plain set
    QVector<qreal> kernings; // by pairs of places; NaN until asked
};
