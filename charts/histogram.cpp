#include "histogram.h"

#include "charttext.h"
#include "histogrambar.h"
#include "histogrambin.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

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
    setRangesList = ranges;
    reclassify();
}

void Histogram::makeBins(const QList<const HistogramRange *> &ranges, const QVector<double> &counted)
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
        bin->recount(counted);
    dirty = true;
}

// The classes set, or classes fitted to the values and marks, every value
// counted again. With nothing to fit (no finite value, no mark) the classes
// set are shown. When a value outgrew the fitted classes (outgrownSide -1
// below, +1 above), the new classes reach at least twice as far, towards
// that side: a run of readings that keeps growing is counted again only
// about log2(range / resolution) times, whatever its length.
void Histogram::reclassify(int outgrownSide)
{
    const qint64 outgrownSpan = outgrownSide != 0 ? fitted.count * fitted.width : 0;
    fitted = FittedClasses();
    fittedRanges.clear();
    if (isFitted()) {
        qint64 lowest = std::numeric_limits<qint64>::max();
        qint64 highest = std::numeric_limits<qint64>::min();
        auto include = [&](double value) {
            if (std::isfinite(value)) {
                const qint64 q = FittedClasses::toSteps(value, decimals);
                lowest = std::min(lowest, q);
                highest = std::max(highest, q);
            }
        };
        for (double value : qAsConst(values))
            include(value);
        for (const ChartReference &mark : qAsConst(marks))
            include(mark.value);
        if (lowest <= highest) {
            const qint64 room = 2 * outgrownSpan - (highest - lowest);
            if (room > 0)
                (outgrownSide < 0 ? lowest : highest) += outgrownSide * room;
            fitted = FittedClasses::fit(lowest, highest);
        }
    }
    QList<const HistogramRange *> ranges;
    if (fitted.count == 0) {
        for (const HistogramRange *range : qAsConst(setRangesList))
            ranges.append(range);
        makeBins(ranges, values);
        return;
    }
    // The ranges name the classes; the values are counted in steps.
    const double scale = std::pow(10.0, decimals);
    fittedRanges.append({std::numeric_limits<double>::lowest(), fitted.start / scale});
    for (int i = 0; i < fitted.count; ++i)
        fittedRanges.append({fitted.bound(i) / scale, fitted.bound(i + 1) / scale});
    fittedRanges.append({fitted.bound(fitted.count) / scale, std::numeric_limits<double>::max()});
    for (const HistogramRange &range : qAsConst(fittedRanges))
        ranges.append(&range);
    makeBins(ranges, {});
    for (double value : qAsConst(values))
        bins.at(fittedRow(value))->members.append(value);
}

// The row of a value among the fitted classes, the over-range rows at the
// ends; the value lies inside the classes or is infinite.
int Histogram::fittedRow(double value) const
{
    if (!std::isfinite(value))
        return value < 0 ? 0 : bins.size() - 1;
    return std::clamp(fitted.classOf(FittedClasses::toSteps(value, decimals)) + 1, 0, int(bins.size()) - 1);
}

void Histogram::setMarks(const QList<ChartReference> &newMarks)
{
    if (newMarks.isEmpty() && marks.isEmpty())
        return;
    marks = newMarks;
    reclassify();
    invalidate();
}

void Histogram::setFitToReadings(bool fit)
{
    if (fit == userFit)
        return;
    userFit = fit;
    reclassify();
    invalidate();
}

void Histogram::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *fit = menu.addAction(tr("Fit classes to the readings"));
    fit->setCheckable(true);
    fit->setChecked(isFitted());
    // An item's requirements always fit the classes.
    fit->setEnabled(marks.isEmpty());
    if (menu.exec(event->globalPos()) == fit)
        setFitToReadings(fit->isChecked());
}

// A fitted class is found by arithmetic; a value beyond the fitted classes
// fits them again.
void Histogram::countValue(double value)
{
    if (fitted.count == 0) {
        if (isFitted() && std::isfinite(value)) {
            reclassify();
            return;
        }
        for (HistogramBin *bin : qAsConst(bins))
            bin->count(value);
        return;
    }
    if (std::isfinite(value)) {
        const qint64 q = FittedClasses::toSteps(value, decimals);
        if (!fitted.covers(q)) {
            reclassify(q > fitted.start ? 1 : -1);
            return;
        }
    }
    bins.at(fittedRow(value))->members.append(value);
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
    if (isFitted())
        reclassify();
    invalidate();
}

// Each value is counted once into the classes, so a long item costs no more
// per value than a short one.
void Histogram::addValue(double value)
{
    values.append(value);
    countValue(value);
    dirty = true;
    addRepaint.request();
}

void Histogram::addValues(const QList<double> &newValues)
{
    values.reserve(values.size() + newValues.size());
    if (isFitted()) {
        values.append(newValues.toVector());
        reclassify();
    } else {
        for (double value : newValues) {
            values.append(value);
            for (HistogramBin *bin : qAsConst(bins))
                bin->count(value);
        }
    }
    invalidate();
}

void Histogram::clearValues()
{
    values.clear();
    if (isFitted())
        reclassify();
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
    plotBottom = std::max(bottomMargin, 2 + tickLength + 2 * fh + 1);
    // A bar too short for a label at its foot and one at its head gets one
    // label with both bounds, so that no bound goes missing.
    const double plotHeight = plotRect.height() - (plotBottom - bottomMargin);
    oneLabelPerClass = !bars.isEmpty() && plotHeight / bars.size() * 0.8 < 2 * fh;
    int widest = 0;
    if (fitted.count > 0) {
        for (const ChartText &label : boundLabels(fm))
            widest = std::max(widest, label.rect.width());
    }
    for (int m = 0; m < bars.size() && fitted.count == 0; ++m) {
        const HistogramRange &range = *bars.at(m)->bin->range;
        const ClassLabels labels = classLabels(range, m, bars.size(), decimals);
        if (oneLabelPerClass)
            widest = std::max(widest, fm.horizontalAdvance(classRangeLabel(range, m, bars.size(), decimals)));
        else
            widest = std::max({widest, fm.horizontalAdvance(labels.bottom), fm.horizontalAdvance(labels.top)});
    }
    plotLeft = std::max(leftMargin, fh + labelGap + widest + fm.horizontalAdvance(QLatin1Char(' ')));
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
    barLayout = HistogramLayout::compute(plot, counts, 50, isFitted());
    for (double widest = 0;;) {
        const int ticks = barLayout.tickCount(plot.width());
        const QString lastLabel = QString::number(qint64(std::max(0, ticks - 1)) * barLayout.countStep);
        const double needed = fm.horizontalAdvance(lastLabel) + gap;
        if (ticks < 2 || needed <= std::max(50.0, widest))
            break;
        widest = needed;
        barLayout = HistogramLayout::compute(plot, counts, widest, isFitted());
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
        QVector<ChartText> markLabels;
        drawMarks(layerPainter, markLabels);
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
        // The marks' labels last, on top, each where it collides with nothing.
        for (int i = 0; i < markLabels.size(); ++i) {
            const int before = texts.size();
            keepSeparate(texts, {markLabels.at(i)}, rect());
            if (texts.size() == before)
                continue;
            layerPainter.fillRect(markLabels.at(i).rect, Qt::white);
            layerPainter.setPen(marks.at(i).color);
            drawTexts(layerPainter, {markLabels.at(i)});
        }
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
    if (fitted.count > 0)
        feet = boundLabels(fm);
    for (int m = 0; m < bars.size() && fitted.count == 0; ++m) {
        const QRectF &rect = bars.at(m)->rect;
        const ClassLabels texts = classLabels(*bars.at(m)->bin->range, m, bars.size(), decimals);
        // Right-aligned in a box of labelWidth: the text itself may be wider.
        const int right = int(rect.x() - blank);
        auto box = [&](const QString &text, double y) {
            const int w = fm.horizontalAdvance(text);
            return ChartText{toWidget(QRect(right - w, int(y), w, fh)), text};
        };
        if (oneLabelPerClass) {
            const QString text = classRangeLabel(*bars.at(m)->bin->range, m, bars.size(), decimals);
            feet.append(box(text, rect.y() + rect.height() / 2 - fh / 2.0));
            continue;
        }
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

// "-OL" and "OL" beside the over-range rows, and the fitted classes'
// bounds, each centred on the line between two rows: those of the classes
// that hold readings, then every first, second, fifth or tenth one as the
// rows' height allows.
QVector<ChartText> Histogram::boundLabels(const QFontMetrics &fm) const
{
    const int fh = fm.height();
    const int right = -fm.horizontalAdvance(QLatin1Char(' '));
    const double rowHeight = barLayout.rowHeight;
    int every = 1;
    for (const int step : {1, 2, 5, 10, 20}) {
        every = step;
        if (step * rowHeight >= fh + 2)
            break;
    }
    const double scale = std::pow(10.0, decimals);
    QVector<ChartText> labels;
    auto add = [&](const QString &text, double y) {
        const int w = fm.horizontalAdvance(text);
        labels.append({toWidget(QRect(right - w, int(std::lround(y - fh / 2.0)), w, fh)), text});
    };
    auto addBound = [&](int i) { add(QString::number(fitted.bound(i) / scale, 'f', decimals), -(i + 1) * rowHeight); };
    // Where labels collide the first one stays: the over-range rows' first,
    // then the bounds of the classes that hold readings, then the others.
    add(QStringLiteral("-OL"), -0.5 * rowHeight);
    add(QStringLiteral("OL"), -(fitted.count + 1.5) * rowHeight);
    for (int k = 0; k < fitted.count && k + 1 < bars.size(); ++k) {
        if (!bars.at(k + 1)->bin->members.isEmpty()) {
            addBound(k);
            addBound(k + 1);
        }
    }
    for (int i = 0; i <= fitted.count; i += every)
        addBound(i);
    return labels;
}

// Where a reading of q steps lies on the class axis, in plot coordinates.
double Histogram::rowOfSteps(qint64 q) const
{
    return -(1 + double(q - fitted.start) / fitted.width) * barLayout.rowHeight;
}

// A dashed line across the plot for each mark, in its colour; its label
// goes above the line's right end.
void Histogram::drawMarks(QPainter &painter, QVector<ChartText> &labels)
{
    if (fitted.count == 0)
        return;
    const QFontMetrics fm = painter.fontMetrics();
    painter.save();
    toPlotCoordinates(painter);
    for (const ChartReference &mark : qAsConst(marks)) {
        const double y = rowOfSteps(FittedClasses::toSteps(mark.value, decimals));
        painter.setPen(QPen(mark.color, 1, Qt::DashLine));
        painter.drawLine(QLineF(0, y, plotSize.width(), y));
        const int w = fm.horizontalAdvance(mark.label);
        labels.append({toWidget(QRectF(plotSize.width() - w - 2, y - fm.height(), w, fm.height())), mark.label});
    }
    painter.restore();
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
