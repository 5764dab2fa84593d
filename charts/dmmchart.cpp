#include "dmmchart.h"

#include "chartcurve.h"
#include "chartline.h"
#include "chartpoint.h"
#include "chartpointer.h"
#include "charttext.h"
#include "timeaxis.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

constexpr int indicatorMs = 3000;
constexpr int tickLength = 5;
constexpr int labelGap = 2;
constexpr int dotRadius = 3;

// Between the value title and the value labels.
int titleGap(const QFontMetrics &fm)
{
    return fm.averageCharWidth() / 2;
}

// Ticks with the painter's pen, then the grid lines dotted.
void drawTicksAndGrid(QPainter &painter, const QVector<QLine> &marks, const QVector<QLine> &grid)
{
    painter.drawLines(marks);
    painter.save();
    painter.setPen(Qt::DotLine);
    painter.drawLines(grid);
    painter.restore();
}

// Starts layer from a copy of the layer below, reusing layer's buffer.
// painter must not be active yet; it is left open on layer.
void overlay(QPainter &painter, QPixmap &layer, const QPixmap &below)
{
    if (layer.size() != below.size())
        layer = QPixmap(below.size());
    painter.begin(&layer);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, below);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

DMMChart::DMMChart(QWidget *parent)
    : QFrame(parent)
    , indicatorTimer(new QTimer(this))
{
    indicatorTimer->setSingleShot(true);
    connect(indicatorTimer, &QTimer::timeout, this, &DMMChart::slotTmrIndicatorTimeout);
    lines.append(new ChartLine(QColor::fromRgba(0xfffa9600)));
    setMouseTracking(true);
    // The picture covers the whole widget: no background to clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

DMMChart::~DMMChart()
{
    qDeleteAll(lines);
}

void DMMChart::invalidateAxes()
{
    axesDirty = true;
    update();
}

void DMMChart::setLeftMargin(int margin)
{
    leftMargin = margin;
    invalidateAxes();
}

void DMMChart::setBottomMargin(int margin)
{
    bottomMargin = margin;
}

void DMMChart::setXTitle(const QString &title)
{
    if (title == xTitle)
        return;
    xTitle = title;
    invalidateAxes();
}

void DMMChart::setYTitle(const QString &title)
{
    if (title == yTitle)
        return;
    yTitle = title;
    invalidateAxes();
}

void DMMChart::setDecimals(int value)
{
    decimals = value;
}

void DMMChart::appendPoint(ChartPoint *point, int line)
{
    if (line < 0 || line >= lines.size()) {
        delete point;
        return;
    }
    lines.at(line)->append(point);
    pointsAppended();
}

void DMMChart::appendPoints(QList<ChartPoint *> points, int line)
{
    if (line < 0 || line >= lines.size()) {
        qDeleteAll(points);
        return;
    }
    lines.at(line)->append(points);
    pointsAppended();
}

// New points show at once unless the user is zooming or zoomed: they wait
// until the zoom ends.
void DMMChart::pointsAppended()
{
    if (!dragging && !zoomed) {
        axesDirty = true;
        appendRepaint.request();
    }
}

void DMMChart::clearPoints()
{
    {
        QMutexLocker locker(&mutex);
        for (ChartLine *line : qAsConst(lines))
            line->clear();
    }
    // A zoom into points that are gone would leave the view beyond the points
    // that come next; the reload of another item shows all of them.
    zoomed = false;
    invalidateAxes();
}

bool DMMChart::hasData() const
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const ChartLine *line) { return !line->points.isEmpty(); });
}

int DMMChart::indexAtX(int x) const
{
    return ::indexAtX(lines.first()->pointX, x, plotRect.width());
}

const QPixmap &DMMChart::picture() const
{
    return *pictureLayer;
}

bool DMMChart::savePicture(const QString &fileName) const
{
    return !pictureLayer->isNull() && pictureLayer->save(fileName, nullptr, -1);
}

void DMMChart::computeScale()
{
    double lowest = 0;
    double highest = 0;
    for (ChartLine *line : qAsConst(lines)) {
        line->computeRange(firstIndex, lastIndex);
        lowest = std::min(lowest, line->minValue);
        highest = std::max(highest, line->maxValue);
    }
    for (const ChartReference &reference : qAsConst(references)) {
        lowest = std::min(lowest, reference.value);
        highest = std::max(highest, reference.value);
    }
    scale = ChartScale::fit(plotRect, lowest, highest, lastIndex - firstIndex + 1);
}

void DMMChart::resizeEvent(QResizeEvent *event)
{
    resizedPlot = QRect(leftMargin, topMargin, width() - rightMargin - leftMargin,
                        height() - bottomMargin - topMargin);
    plotRect = resizedPlot;
    linesLayer = size().isEmpty() ? QPixmap() : QPixmap(size());
    axesDirty = true;
    QFrame::resizeEvent(event);
}

void DMMChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        invalidateAxes();
    QFrame::changeEvent(event);
}

void DMMChart::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        rebuildLayers();
        painter.drawPixmap(0, 0, *pictureLayer);
    }
    QFrame::paintEvent(event);
}

// Brings every dirty layer up to date, each from the one below.
void DMMChart::rebuildLayers()
{
    QMutexLocker locker(&mutex);
    if (linesLayer.isNull()) // not yet resized, or resized to nothing
        return;

    bool rebuilt = false;
    if (axesDirty) {
        axesDirty = false;
        const int count = lines.first()->points.size();
        // The view never reaches beyond the points, whatever happened to them
        // while zoomed.
        if (zoomed && lastIndex >= count)
            zoomed = false;
        if (!zoomed) {
            firstIndex = 0;
            lastIndex = count - 1;
        }
        plotRect = resizedPlot;
        fitMargins(QFontMetrics(font()));
        for (ChartLine *line : qAsConst(lines))
            line->computePointX(firstIndex, lastIndex, scale);
        QPainter painter(&linesLayer);
        painter.setFont(font());
        painter.fillRect(0, 0, width(), height(), backgroundColor);
        painter.save();
        drawAxes(painter);
        painter.restore();
        for (const ChartLine *line : qAsConst(lines))
            drawLine(painter, *line);
        drawReferences(painter);
        rebuilt = true;
    }

    const QPixmap *below = &linesLayer;
    if (selectionDirty || rebuilt) {
        selectionDirty = false;
        if (dragging) {
            QPainter painter;
            overlay(painter, selectionLayer, *below);
            drawSelection(painter);
        }
        rebuilt = true;
    }
    if (dragging)
        below = &selectionLayer;

    if (indicatorDirty || rebuilt) {
        // While the timer runs the indicator may still move or go.
        if (!indicatorTimer->isActive())
            indicatorDirty = false;
        pictureLayer = below;
        if (hasData() && indicatorVisible) {
            QPainter painter;
            overlay(painter, indicatorLayer, *below);
            painter.setFont(font());
            drawIndicator(painter);
            pictureLayer = &indicatorLayer;
        }
    }
}

// Scales the plot and ticks its value axis, first growing the plot's bottom
// margin to the time labels plus the time title, then its left margin to the
// widest value label plus the value title, where the margins set leave too
// little room for them at this font. The width does not change the value
// labels, so one more scaling settles them.
void DMMChart::fitMargins(const QFontMetrics &fm)
{
    const int fh = fm.height();
    const int bottomNeeded = tickLength + labelGap + 2 * fh + 1;
    if (height() - 1 - plotRect.bottom() < bottomNeeded)
        plotRect.setBottom(height() - 1 - bottomNeeded);
    computeScale();
    ticks.compute(scale, hasData());
    const int leftNeeded = tickLength + labelGap + widestValueLabel(fm) + titleGap(fm) + fh;
    if (plotRect.left() < leftNeeded) {
        plotRect.setLeft(leftNeeded);
        computeScale();
        ticks.compute(scale, hasData());
    }
}

int DMMChart::widestValueLabel(const QFontMetrics &fm) const
{
    int widest = 0;
    for (int j = 0; j <= ticks.yTickCountUp; ++j)
        widest = std::max(widest, fm.horizontalAdvance(valueLabel(j * ticks.yTickValue, decimals, false)));
    for (int j = 1; j <= ticks.yTickCountDown; ++j)
        widest = std::max(widest, fm.horizontalAdvance(valueLabel(j * ticks.yTickValue, decimals, true)));
    return widest;
}

void DMMChart::drawAxes(QPainter &painter)
{
    const QFontMetrics fm = painter.fontMetrics();
    const int fh = fm.height();
    const QRect &plot = plotRect;
    const int y0 = scale.zeroRow(plot);
    const int axisX = std::max(leftMargin, plot.left());

    // Time axis, ticks, grid and labels.
    painter.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right() + 1, plot.bottom() + 1);
    QVector<QLine> marks;
    QVector<QLine> grid;
    QVector<ChartText> timeLabels;
    const TimeAxis timeAxis = TimeAxis::layout(lines.first()->points, firstIndex, lastIndex, scale.xStep,
                                               plot.width(), fm);
    for (const TimeTick &tick : timeAxis.ticks) {
        const int x = toPixel(tick.offset * scale.xStep + plot.left() + 0.5);
        marks.append(QLine(x, plot.bottom(), x, plot.bottom() + tickLength));
        grid.append(QLine(x, plot.top(), x, plot.bottom()));
        const int w = fm.horizontalAdvance(tick.label);
        // Centred on its tick, but moved clear of the value labels and inside
        // the widget where the ends of the axis leave too little room.
        const int left = std::max(std::min(x - w / 2, width() - w), plot.left() - tickLength);
        timeLabels.append({QRect(left, plot.bottom() + tickLength + labelGap, w, fh), tick.label});
    }
    drawTicksAndGrid(painter, marks, grid);

    // Value axis; the ticks run from the zero line up and down, so the zero
    // line is ticked by both series and labelled once.
    painter.drawLine(axisX - 1, topMargin - 1, axisX - 1, plot.bottom() + 1);
    QVector<ChartText> valueLabels;
    auto valueTicks = [&](int count, bool belowZero) {
        QVector<QLine> valueMarks;
        QVector<QLine> valueGrid;
        for (int j = 0; j <= count; ++j) {
            const double offset = j * ticks.yTickPx;
            const int y = toPixel(belowZero ? y0 + offset : y0 - offset);
            valueMarks.append(QLine(plot.left(), y, plot.left() - tickLength, y));
            valueGrid.append(QLine(plot.left(), y, plot.left() + plot.width(), y));
            if (belowZero && j == 0)
                continue;
            const QString text = valueLabel(j * ticks.yTickValue, decimals, belowZero);
            const int w = fm.horizontalAdvance(text);
            valueLabels.append({QRect(plot.left() - tickLength - w - labelGap, y - fh / 2, w, fh), text});
        }
        drawTicksAndGrid(painter, valueMarks, valueGrid);
    };
    valueTicks(ticks.yTickCountUp, false);
    valueTicks(ticks.yTickCountDown, true);

    // The value title reads upward, centred on the plot's vertical middle,
    // left of the widest expected label and never over a drawn one.
    const int yTitleWidth = fm.horizontalAdvance(yTitle);
    const int labelsLeft = plot.left() - tickLength - labelGap - widestValueLabel(fm);
    const int tx = std::clamp((plot.left() - fm.horizontalAdvance(QStringLiteral("000.0k "))) / 2 - fh / 2, 0,
                              std::max(0, labelsLeft - titleGap(fm) - fh));
    const int ty = yTitleWidth / 2 + plot.height() / 2 + plot.top();

    // The time title under the labels, inside the widget.
    const int titleY = std::min(plot.bottom() + fh + (height() - 1 - plot.bottom() - fh) / 2, height() - fh);
    const QRect xTitleRect(plot.left() + plot.width() / 2 - yTitleWidth,
                           std::max(titleY, plot.bottom() + tickLength + labelGap + fh),
                           fm.horizontalAdvance(xTitle), fh);

    // The titles always show; a label that would collide or leave the widget
    // is left out.
    texts.clear();
    drawAxisTitles(painter, tx, ty, yTitle, xTitleRect, xTitle, texts);
    const int titles = texts.size();
    keepSeparate(texts, valueLabels, rect());
    keepSeparate(texts, timeLabels, rect(), fm.averageCharWidth());
    drawTexts(painter, texts.mid(titles));
}

QVector<QRect> DMMChart::textRects() const
{
    return rectsOf(texts);
}

void DMMChart::setReferences(const QList<ChartReference> &lines)
{
    // No lines before or after: nothing to lay out again.
    if (lines.isEmpty() && references.isEmpty())
        return;
    references = lines;
    invalidateAxes();
}

// Dashed lines across the plot, each labelled above its right end. The
// labels come last, on the background's colour, so that neither the curve
// nor another line runs through them.
void DMMChart::drawReferences(QPainter &painter)
{
    if (plotRect.width() <= 0 || plotRect.height() <= 0)
        return;
    const int y0 = scale.zeroRow(plotRect);
    const QFontMetrics fm = painter.fontMetrics();
    for (const ChartReference &reference : qAsConst(references)) {
        const int y = scale.rowOf(y0, reference.value);
        painter.setPen(QPen(reference.color, 1, Qt::DashLine));
        painter.drawLine(plotRect.left(), y, plotRect.right(), y);
    }
    for (const ChartReference &reference : qAsConst(references)) {
        const int y = scale.rowOf(y0, reference.value);
        const int textWidth = fm.horizontalAdvance(reference.label);
        const QRect box(plotRect.right() - textWidth - 2, y - fm.height(), textWidth, fm.height());
        painter.fillRect(box, backgroundColor);
        painter.setPen(reference.color);
        painter.drawText(box, Qt::AlignRight | Qt::AlignBottom, reference.label);
    }
}

void DMMChart::drawLine(QPainter &painter, const ChartLine &line)
{
    // A plot without area shows no curve.
    if (line.points.isEmpty() || plotRect.width() <= 0 || plotRect.height() <= 0)
        return;
    painter.setPen(line.color);
    painter.setBrush(line.color);
    const QVector<QPolygon> pieces =
        curvePieces(line.values, firstIndex, lastIndex, plotRect, scale, line.gapCount() == 0);
    for (const QPolygon &piece : pieces) {
        // A point with no neighbour on the curve would draw nothing.
        if (piece.size() == 1)
            painter.drawEllipse(piece.first(), dotRadius, dotRadius);
        else
            painter.drawPolyline(piece);
    }
}

void DMMChart::drawSelection(QPainter &painter)
{
    const QPoint origin = plotRect.topLeft();
    const QPolygon corners({origin + selStart, origin + QPoint(selEnd.x(), selStart.y()),
                            origin + selEnd, origin + QPoint(selStart.x(), selEnd.y())});
    painter.setPen(Qt::DotLine);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(corners, Qt::OddEvenFill);
}

void DMMChart::drawIndicator(QPainter &painter)
{
    const PointOffsets &pointX = lines.first()->pointX;
    if (!hasData() || indicatorIndex == -1 || pointX.isEmpty())
        return;
    // Fewer points on view than before (a shorter item was loaded): the last one.
    indicatorIndex = std::min(indicatorIndex, int(pointX.size()) - 1);

    const QFontMetrics fm = painter.fontMetrics();
    const int fh = fm.height();
    painter.setPen(indicatorColor);
    int x = plotRect.left() + pointX.at(indicatorIndex);
    painter.drawLine(x, plotRect.top(), x, plotRect.bottom());

    int y = plotRect.top();
    for (const ChartLine *line : qAsConst(lines)) {
        const ChartPoint *point = line->points.value(firstIndex + indicatorIndex);
        if (!point)
            continue;
        const QString text = QStringLiteral("%1:%2\r\n")
                                 .arg(point->time.toString(QStringLiteral("hh:mm:ss")),
                                      point->label.toString());
        const int w = fm.horizontalAdvance(text);
        // Beside the line, on its left near the plot's right edge.
        x = x + 2 + w >= plotRect.right() ? x - 2 - w : x + 2;
        painter.drawText(QRect(x, y - fh, w, fh), Qt::AlignCenter, text);
        y = y - fh + 1;
    }
}

QPoint DMMChart::plotPosition(const QPoint &widgetPos) const
{
    return QPoint(std::clamp(widgetPos.x() - plotRect.left(), 0, std::max(0, plotRect.width())),
                  std::clamp(widgetPos.y() - plotRect.top(), 0, std::max(0, plotRect.height())));
}

void DMMChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = plotPosition(event->pos());
    if (dragging) {
        selEnd = pos;
        selectionDirty = true;
        update();
    } else {
        const int k = indexAtX(pos.x());
        const bool changed = k != indicatorIndex && k != -1;
        indicatorVisible = changed;
        if (changed) {
            indicatorIndex = k;
            indicatorTimer->start(indicatorMs);
            indicatorDirty = true;
            update();
        }
    }
    QFrame::mouseMoveEvent(event);
}

void DMMChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hasData()) {
        indicatorIndex = -1;
        indicatorVisible = false;
        update();
        if (!dragging) {
            dragging = true;
            // Both corners start here, so a click without a drag is not
            // judged against the rectangle of an earlier drag.
            selStart = plotPosition(event->pos());
            selEnd = selStart;
            // The selection layer is shown from now on: it must not show an
            // earlier drag.
            selectionDirty = true;
        }
    }
    QFrame::mousePressEvent(event);
}

void DMMChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (dragging) {
        const ZoomSelection selection = resolveSelection(lines.first()->pointX, selStart, selEnd);
        switch (selection.action) {
        case ZoomSelection::Zoom:
            // Counted from the current view, so a zoom while zoomed narrows it.
            zoomed = true;
            lastIndex = firstIndex + selection.last;
            firstIndex += selection.first;
            break;
        case ZoomSelection::ShowAll:
            zoomed = false;
            break;
        case ZoomSelection::Keep:
            break;
        }
        dragging = false;
        invalidateAxes();
    }
    QFrame::mouseReleaseEvent(event);
}

void DMMChart::slotTmrIndicatorTimeout()
{
    // Forgotten, so that the pointer brings it back on the same point, the
    // only one of a chart of one reading.
    indicatorIndex = -1;
    indicatorVisible = false;
    update();
}
