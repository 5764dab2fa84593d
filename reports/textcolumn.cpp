#include "textcolumn.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
// The characters of readings with their units and times, spot numbers and
// their marks.
const QString plain = QStringLiteral("0123456789.,+-*() \u2013OL:\u00b5mil");
}

TextColumn::TextColumn(QPainter &painter)
    : font(painter.font())
    , device(painter.device())
{
    // drawText() puts a line's leading above every line but the first.
    const QRectF tall(0, 0, 1e6, 1e6);
    singleHeight = painter.boundingRect(tall, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0")).height();
    pitch = painter.boundingRect(tall, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("0\n0")).height() - singleHeight;
    glyphs.resize(plain.size());
    kernings.fill(qQNaN(), plain.size() * plain.size());
    usable = true;
    for (int i = 0; i < plain.size() && usable; ++i) {
        QVector<quint32> indexes;
        usable = shape(plain.mid(i, 1), &indexes, &glyphs[i].advance) && indexes.size() == 1;
        glyphs[i].index = usable ? indexes.first() : 0;
    }
}

// Lays the text out on one line as drawText() does; false when it needs
// more than the one font.
bool TextColumn::shape(const QString &text, QVector<quint32> *indexes, qreal *advance)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    if (!rawFont.isValid()) {
        rawFont = runs.first().rawFont();
        ascent = line.ascent();
    } else if (runs.first().rawFont() != rawFont) {
        return false;
    }
    *indexes = runs.first().glyphIndexes();
    *advance = line.horizontalAdvance();
    return true;
}

// What the font adds between the two characters; infinite when the pair
// shapes into other glyphs than the two alone.
qreal TextColumn::kerning(int first, int second)
{
    qreal &kerning = kernings[first * plain.size() + second];
    if (std::isnan(kerning)) {
        QVector<quint32> indexes;
        qreal advance = 0;
        const bool apart = shape(QString(plain.at(first)) + plain.at(second), &indexes, &advance)
                           && indexes == QVector<quint32>{glyphs.at(first).index, glyphs.at(second).index};
        kerning = apart ? advance - glyphs.at(first).advance - glyphs.at(second).advance : qInf();
    }
    return kerning;
}

bool TextColumn::glyphRun(const QRect &box, const QStringList &texts, QGlyphRun *run, qreal *widest)
{
    QVector<quint32> indexes;
    QVector<QPointF> positions;
    QVector<qreal> offsets; // of a line's glyphs from its start
    for (int line = 0; line < texts.size(); ++line) {
        const QString &text = texts.at(line);
        offsets.clear();
        qreal width = 0;
        int previous = -1;
        for (const QChar c : text) {
            const int place = plain.indexOf(c);
            if (place < 0)
                return false;
            if (previous >= 0) {
                const qreal between = kerning(previous, place);
                if (std::isinf(between))
                    return false;
                width += between;
            }
            offsets << width;
            indexes << glyphs.at(place).index;
            width += glyphs.at(place).advance;
            previous = place;
        }
        *widest = qMax(*widest, width);
        const qreal left = box.x() + box.width() - width;
        const qreal baseline = box.y() + line * pitch + ascent;
        for (qreal offset : offsets)
            positions << QPointF(left + offset, baseline);
    }
    run->setRawFont(rawFont);
    run->setGlyphIndexes(indexes);
    run->setPositions(positions);
    return true;
}

void TextColumn::drawRightAligned(QPainter &painter, const QRect &box, const QStringList &texts)
{
    QGlyphRun run;
    qreal widest = 0;
    if (!usable || painter.font() != font || painter.device() != device || !glyphRun(box, texts, &run, &widest)) {
        painter.drawText(box, Qt::AlignRight | Qt::AlignTop, texts.join(QLatin1Char('\n')));
        return;
    }
    // drawText() clips to the box when the lines reach out of it.
    const bool clipped = (texts.size() - 1) * pitch + singleHeight > box.height() || widest > box.width();
    if (clipped) {
        painter.save();
        painter.setClipRect(QRectF(box), Qt::IntersectClip);
    }
    painter.drawGlyphRun(QPointF(0, 0), run);
    if (clipped)
        painter.restore();
}
