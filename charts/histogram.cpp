#include "histogram.h"

#include "charttext.h"
#include "histogrambar.h"
#include "histogrambin.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

const QColor countColor = QColor::fromRgba(0xff0064fa);
constexpr int tickLength = 5;
constexpr int labelGap = 2;

} // namespace

Histogram::Histogram(QWidget *parent)
    : QWidget(parent)
{
    // The picture covers the whole widget: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Histogram::~Histogram()
{
    qDeleteAll(bars);
    qDeleteAll(bins);
}

void Histogram::invalidate()
{
    dirty = true;
    update();
}

void Histogram::setMargins(int left, int top, int right, int bottom)
{
    leftMargin = left;
    topMargin = top;
    rightMargin = right;
    bottomMargin = bottom;
}

void Histogram::setRanges(const QList<HistogramRange *> &ranges)
{
    qDeleteAll(bars);
    bars.clear();
    qDeleteAll(bins);
    bins.clear();
    for (const HistogramRange *range : ranges) {
        if (!range)
            continue;
        auto *bin = new HistogramBin;
        bin->range = range;
        bins.append(bin);
        auto *bar = new HistogramBar;
        bar->bin = bin;
        bars.append(bar);
    }
    if (!bins.isEmpty()) {
        bins.first()->takesMinusInfinity = true;
        bins.last()->takesPlusInfinity = true;
    }
    for (HistogramBin *bin : qAsConst(bins))
        bin->recount(values);
    dirty = true;
}

void Histogram::setXTitle(const QString &title)
{
    if (title == xTitle)
        return;
    xTitle = title;
    invalidate();
}

void Histogram::setYTitle(const QString &title)
{
    if (title == yTitle)
        return;
    yTitle = title;
    invalidate();
}

void Histogram::setDecimals(int value)
{
    if (value == decimals)
        return;
    decimals = value;
    invalidate();
}

// Each value is counted once into the classes, so a long item costs no more
// per value than a short one.
void Histogram::addValue(double value)
{
    values.append(value);
    for (HistogramBin *bin : qAsConst(bins))
        bin->count(value);
    dirty = true;
    addRepaint.request();
}

void Histogram::addValues(const QList<double> &newValues)
{
    values.reserve(values.size() + newValues.size());
    for (double value : newValues) {
        values.append(value);
        for (HistogramBin *bin : qAsConst(bins))
            bin->count(value);
    }
    invalidate();
}

void Histogram::clearValues()
{
    values.clear();
    for (HistogramBin *bin : qAsConst(bins))
        bin->members.clear();
    invalidate();
}

const QPixmap &Histogram::picture() const
{
    return pictureLayer;
}

bool Histogram::savePicture(const QString &fileName) const
{
    return !pictureLayer.isNull() && pictureLayer.save(fileName, nullptr, -1);
}

void Histogram::resizeEvent(QResizeEvent *event)
{
    plotRect = QRectF(0, 0, width() - rightMargin - leftMargin, height() - bottomMargin - topMargin);
    dirty = true;
    QWidget::resizeEvent(event);
}

void Histogram::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}

// Grows the margins where the class labels and the rotated title, or the
// count labels and the count title, need more room than given.
void Histogram::fitMargins(const QFontMetrics &fm)
{
    const int fh = fm.height();
    int widest = 0;
    for (int m = 0; m < bars.size(); ++m) {
        const ClassLabels labels = classLabels(*bars.at(m)->bin->range, m, bars.size(), decimals);
        widest = std::max({widest, fm.horizontalAdvance(labels.bottom), fm.horizontalAdvance(labels.top)});
    }
    plotLeft = std::max(leftMargin, fh + labelGap + widest + fm.horizontalAdvance(QLatin1Char(' ')));
    plotBottom = std::max(bottomMargin, 2 + tickLength + 2 * fh + 1);
}

void Histogram::layoutBars()
{
    const QFontMetrics fm(font());
    fitMargins(fm);
    const QSizeF plot(plotRect.width() - (plotLeft - leftMargin),
                      plotRect.height() - (plotBottom - bottomMargin));
    QVector<int> counts;
    counts.reserve(bins.size());
    for (const HistogramBin *bin : qAsConst(bins))
        counts.append(bin->members.size());
    // Neighbouring count labels keep at least an average digit's width apart.
    const int gap = fm.horizontalAdvance(QStringLiteral("0123456789")) / 10;
    barLayout = HistogramLayout::compute(plot, counts);
    for (double widest = 0;;) {
        const int ticks = barLayout.tickCount(plot.width());
        const QString lastLabel = QString::number(qint64(std::max(0, ticks - 1)) * barLayout.countStep);
        const double needed = fm.horizontalAdvance(lastLabel) + gap;
        if (ticks < 2 || needed <= std::max(50.0, widest))
            break;
        widest = needed;
        barLayout = HistogramLayout::compute(plot, counts, widest);
    }
    plotSize = plot;
    for (int m = 0; m < bars.size(); ++m)
        bars.at(m)->rect = barLayout.barRect(m, counts.at(m));
}

void Histogram::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    layoutBars();
    if (dirty && !size().isEmpty()) {
        dirty = false;
        // Drawn over in place: a new buffer per paint costs more than the drawing.
        if (pictureLayer.size() != size())
            pictureLayer = QPixmap(size());
        QPainter layerPainter(&pictureLayer);
        layerPainter.setFont(font());
        texts.clear();
        QVector<ChartText> labels;
        drawAxes(layerPainter, labels);
        QVector<ChartText> countTexts;
        drawBars(layerPainter, countTexts);
        // Counts before labels: a label that would collide or leave the
        // widget is left out, never a count.
        const int titles = texts.size();
        keepSeparate(texts, countTexts, rect());
        const int counts = texts.size();
        keepSeparate(texts, labels, rect(), fontMetrics().averageCharWidth() / 2);
        layerPainter.setPen(countColor);
        drawTexts(layerPainter, texts.mid(titles, counts - titles));
        layerPainter.setPen(Qt::black);
        drawTexts(layerPainter, texts.mid(counts));
    }
    painter.drawPixmap(0, 0, pictureLayer);
}

QVector<QRect> Histogram::textRects() const
{
    return rectsOf(texts);
}

// Origin at the plot's lower-left corner, one unit per pixel, y downward.
void Histogram::toPlotCoordinates(QPainter &painter) const
{
    painter.setWindow(-plotLeft, plotBottom - height(), width(), height());
}

QRect Histogram::toWidget(const QRectF &plotRectangle) const
{
    return plotRectangle.translated(plotLeft, height() - plotBottom).toRect();
}

void Histogram::drawAxes(QPainter &painter, QVector<ChartText> &labels)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int fh = fm.height();

    painter.save();
    painter.fillRect(0, 0, width(), height(), Qt::white);
    toPlotCoordinates(painter);
    painter.drawLine(QLineF(-1, 1, plotSize.width(), 1));
    painter.drawLine(QLineF(-1, 1, -1, -plotSize.height()));

    QVector<QLine> marks;
    for (int i = 0, n = barLayout.tickCount(plotSize.width()); i < n; ++i) {
        const QString text = QString::number(qint64(i) * barLayout.countStep);
        const int x = barLayout.tickX(i);
        const int w = fm.horizontalAdvance(text);
        marks.append(QLine(x, 1, x, 1 + tickLength));
        labels.append({toWidget(QRect(x + 1 - w / 2, 2 + tickLength, w, fh)), text});
    }
    painter.drawLines(marks);
    painter.restore();

    // Class bounds right-aligned left of each bar, beside its foot and head:
    // first every foot, then the head of the highest class, then the other
    // heads (each the bound at the next foot), then the marks in between,
    // so that on short rows the repeated bounds go first.
    const int labelWidth = fm.horizontalAdvance(QStringLiteral("0000.0 "));
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    const int lastRow = bars.size() - 1;
    QVector<ChartText> feet, heads, marksBetween;
    for (int m = 0; m < bars.size(); ++m) {
        const QRectF &rect = bars.at(m)->rect;
        const ClassLabels texts = classLabels(*bars.at(m)->bin->range, m, bars.size(), decimals);
        // Right-aligned in a box of labelWidth: the text itself may be wider.
        const int right = int(rect.x() - blank);
        auto box = [&](const QString &text, double y) {
            const int w = fm.horizontalAdvance(text);
            return ChartText{toWidget(QRect(right - w, int(y), w, fh)), text};
        };
        feet.append(box(texts.bottom, rect.y() + rect.height() - fh));
        (m == lastRow ? feet : heads).append(box(texts.top, rect.y()));
        if (m != 0 && m != lastRow && rect.height() >= 3 * fh) {
            const int lx = int(rect.x() - labelWidth - blank);
            const QRect mark(lx, int(rect.y() + rect.height() * 0.5 - fh / 2), labelWidth, fh);
            marksBetween.append({toWidget(mark), QStringLiteral("|")});
        }
    }
    labels << feet << heads << marksBetween;

    // The class title reads upward, centred on the plot's vertical middle,
    // left of the labels and never pushed out of the widget by a large font.
    int widest = 0;
    for (const ChartText &text : qAsConst(feet) + heads)
        widest = std::max(widest, text.rect.width());
    const int yTitleWidth = fm.horizontalAdvance(yTitle);
    const int tx = std::clamp((plotLeft - fm.horizontalAdvance(QStringLiteral("0000.1"))) / 2 - fh / 2, 0,
                              std::max(0, plotLeft - blank - widest - labelGap - fh));
    const int ty = yTitleWidth / 2 + (height() - plotBottom - topMargin) / 2 + topMargin;
    const int titleY = std::min((plotBottom - fh) / 2 - plotBottom + height() + fh, height() - fh);
    const QRect xTitleRect(plotLeft + (width() - plotLeft - rightMargin) / 2 - yTitleWidth,
                           std::max(titleY, height() - plotBottom + 2 + tickLength + fh),
                           fm.horizontalAdvance(xTitle), fh);
    drawAxisTitles(painter, tx, ty, yTitle, xTitleRect, xTitle, texts);
}

void Histogram::drawBars(QPainter &painter, QVector<ChartText> &countTexts)
{
    painter.save();
    toPlotCoordinates(painter);
    for (const HistogramBar *bar : qAsConst(bars))
        countTexts.append(drawBar(painter, *bar));
    painter.restore();
}

// The bar; its count goes inside when it fits, else just beyond its end.
ChartText Histogram::drawBar(QPainter &painter, const HistogramBar &bar) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(bar.color, Qt::SolidPattern));
    painter.drawRects(&bar.rect, 1);
    painter.restore();

    const QFontMetrics fm = painter.fontMetrics();
    const QString text = QStringLiteral("%1 ").arg(bar.bin->members.size());
    const int w = fm.horizontalAdvance(text);
    const qreal bw = bar.rect.width();
    QRectF area = bar.rect;
    if (bw < w) {
        const int h = fm.horizontalAdvance(QLatin1Char(' ')) / 2;
        area = bar.rect.adjusted(bw + h, 0, w + bw + h, 0);
    }
    const QPointF centre = area.center();
    return {toWidget(QRectF(centre.x() - w / 2.0, centre.y() - fm.height() / 2.0, w, fm.height())), text};
}
