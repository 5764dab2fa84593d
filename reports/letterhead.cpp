/*
 * Paints the company letterhead, the job's references, a two-column sign-off and the page footer
 * with a QPainter, working in device units converted from millimetres. headerHeight measures
 * exactly what drawHeader paints, so a caller can reserve the band before laying out the body;
 * both give nothing when there is neither logo nor company. The header, references and sign-off
 * change the painter's font or pen only while drawing and put back those they found, while
 * drawFooter leaves its thin black pen set. drawReferences and drawSignOff return the y below what
 * they drew, for the caller to go on from.
 */
#include "letterhead.h"

#include <QDateTime>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

namespace {
QFont sized(QFont font, double points, bool bold = false)
{
    // The font comes in by value, so the caller's font is left as it was.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QStringList addressLines(const ReportSettings &settings)
{
    QStringList lines;
    // Each line is trimmed and blank ones dropped, so "Main St\n\n  Town " gives two lines.
    for (const QString &line : settings.address.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines;
}
}

Letterhead::Letterhead(const ReportSettings &settings)
    : s(settings)
{
}

int Letterhead::mm(const QPainter &painter, double millimetres) const
{
    // The vertical DPI serves both directions; at 1200 dpi, 16 mm is qRound(16 × 1200 / 25.4) =
    // 756 units.
    return qRound(millimetres * painter.device()->logicalDpiY() / 25.4);
}

int Letterhead::headerHeight(QPainter &painter) const
{
    if (s.logo.isEmpty() && s.company.isEmpty())
        return 0;
    const QFont body = painter.font();
    painter.setFont(sized(body, 12, true));
    // Measured in the fonts drawHeader paints with: the company in 12 pt bold, the address lines
    // in 8 pt.
    int text = s.company.isEmpty() ? 0 : painter.fontMetrics().lineSpacing();
    painter.setFont(sized(body, 8));
    text += addressLines(s).size() * painter.fontMetrics().lineSpacing();
    painter.setFont(body);
    const int logo = s.logo.isEmpty() ? 0 : mm(painter, 16);
    // The band is the taller of logo and text, plus 5 mm below for the rule and a gap; a 16 mm
    // logo beside 10 mm of text gives 21 mm.
    return qMax(logo, text) + mm(painter, 5);
}

void Letterhead::drawHeader(QPainter &painter, int width) const
{
    const int height = headerHeight(painter);
    if (height == 0)
        return;
    // The band leaves out that 5 mm; the rule is drawn 2 mm below it, leaving 3 mm before the
    // body.
    const int band = height - mm(painter, 5);
    const QImage logo = s.logoImage();
    if (!logo.isNull()) {
        // Scaled to the band's height, but never wider than a third of it.
        const QSize size = logo.size().scaled(width / 3, mm(painter, 16), Qt::KeepAspectRatio);
        // The logo is centred vertically in the band at the left edge.
        painter.drawImage(QRect(QPoint(0, (band - size.height()) / 2), size), logo);
    }
    const QFont body = painter.font();
    int y = 0;
    if (!s.company.isEmpty()) {
        painter.setFont(sized(body, 12, true));
        const int line = painter.fontMetrics().lineSpacing();
        // Company and address are right-aligned over the full width, opposite the logo.
        painter.drawText(QRect(0, y, width, line), Qt::AlignRight | Qt::AlignVCenter, s.company);
        y += line;
    }
    painter.setFont(sized(body, 8));
    const int line = painter.fontMetrics().lineSpacing();
    for (const QString &text : addressLines(s)) {
        painter.drawText(QRect(0, y, width, line), Qt::AlignRight | Qt::AlignVCenter, text);
        y += line;
    }
    painter.setFont(body);
    const QPen pen = painter.pen();
    painter.setPen(QPen(Qt::black, mm(painter, 0.3)));
    const int rule = band + mm(painter, 2);
    painter.drawLine(0, rule, width, rule);
    painter.setPen(pen);
}

int Letterhead::drawReferences(QPainter &painter, int top, int width) const
{
    const QList<QPair<QString, QString>> lines{{tr("Client"), s.client},
                                                 {tr("Reference"), s.reference},
                                                 {tr("Report number"), s.reportNumber}};
    const QFont body = painter.font();
    const int line = painter.fontMetrics().lineSpacing();
    const int captionWidth = mm(painter, 30);
    int y = top;
    for (const auto &pair : lines) {
        // A blank value prints no line at all, so with every value blank the returned y equals
        // top.
        if (pair.second.trimmed().isEmpty())
            continue;
        painter.setFont(sized(body, body.pointSizeF(), true));
        painter.drawText(QRect(0, y, captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter, pair.first);
        painter.setFont(body);
        // Elided to fit beside the 30 mm caption.
        const QString value = painter.fontMetrics().elidedText(pair.second, Qt::ElideRight, width - captionWidth);
        painter.drawText(QRect(captionWidth, y, width - captionWidth, line), Qt::AlignLeft | Qt::AlignVCenter, value);
        y += line;
    }
    return y;
}

int Letterhead::drawSignOff(QPainter &painter, const QRect &area) const
{
    const QFont body = painter.font();
    const int line = painter.fontMetrics().lineSpacing();
    const int gap = mm(painter, 10);
    // Two blocks side by side with a 10 mm gap: an area 180 mm wide gives two columns of 85 mm.
    const int width = (area.width() - gap) / 2;
    const QPen pen = painter.pen();
    int bottom = area.top();
    const QList<QPair<QString, SignOff>> blocks{{tr("Inspected by"), s.inspectedBy}, {tr("Reviewed by"), s.reviewedBy}};
    for (int i = 0; i < blocks.size(); ++i) {
        const int x = area.left() + i * (width + gap);
        int y = area.top();
        painter.setFont(sized(body, 11, true));
        // The heading sits in 1.5 lines, then y moves on by two lines.
        painter.drawText(QRect(x, y, width, line * 3 / 2), Qt::AlignLeft | Qt::AlignVCenter, blocks.at(i).first);
        y += line * 2;
        const QList<QPair<QString, QString>> rows{{tr("Name"), blocks.at(i).second.name},
                                                  {tr("Date"), blocks.at(i).second.date},
                                                  {tr("Signature"), QString()}};
        const int captionWidth = mm(painter, 22);
        for (int r = 0; r < rows.size(); ++r) {
            // Each value stands on a line, so that a blank one can be
            // filled in by hand; the signature's is the tallest.
            const auto &row = rows.at(r);
            // Name and Date rows are two lines tall, the last row, Signature, three.
            const int height = r == rows.size() - 1 ? line * 3 : line * 2;
            painter.setFont(sized(body, body.pointSizeF(), true));
            painter.drawText(QRect(x, y, captionWidth, height), Qt::AlignLeft | Qt::AlignBottom, row.first);
            painter.setFont(body);
            // The value's box stops 1 mm short of the row, so its text sits just above the rule
            // drawn at the row's bottom.
            painter.drawText(QRect(x + captionWidth, y, width - captionWidth, height - mm(painter, 1)),
                             Qt::AlignLeft | Qt::AlignBottom,
                             painter.fontMetrics().elidedText(row.second, Qt::ElideRight, width - captionWidth));
            painter.setPen(QPen(Qt::black, mm(painter, 0.2)));
            painter.drawLine(x + captionWidth, y + height, x + width, y + height);
            painter.setPen(pen);
            y += height + mm(painter, 2);
        }
        // The returned y is the lower of the two columns' ends.
        bottom = qMax(bottom, y);
    }
    painter.setFont(body);
    return bottom;
}

void Letterhead::drawFooter(QPainter &painter, const QRect &page, const QDateTime &created, const QString &name,
                            int number, int total)
{
    const int line = painter.fontMetrics().lineSpacing();
    const auto mm = [&](double millimetres) { return qRound(millimetres * painter.device()->logicalDpiY() / 25.4); };
    // The footer is the page's last line, laid out from x 0 over the page's full width.
    const QRect foot(0, page.bottom() - line, page.width(), line);
    painter.setPen(QPen(Qt::black, mm(0.2)));
    painter.drawLine(0, foot.top() - mm(1), page.width(), foot.top() - mm(1));
    // The date, the name and "n / N" share one rectangle, aligned left, centre and right; a long
    // name can run into the others.
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                     tr("Report date: %1").arg(created.toString(QStringLiteral("yyyy-MM-dd hh:mm"))));
    painter.drawText(foot, Qt::AlignHCenter | Qt::AlignVCenter, name);
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 / %2").arg(number).arg(total));
}
