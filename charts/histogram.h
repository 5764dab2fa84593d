#pragma once

#include "chartreference.h"
#include "charttext.h"
#include "fittedclasses.h"
#include "histogramlayout.h"
#include "histogramrange.h" // callers build the classes with this header alone
#include "updatethrottle.h"

#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <QWidget>

struct HistogramBar;
struct HistogramBin;

// Counts values into classes and draws one horizontal bar per class, the
// lowest class at the bottom, each as long as its count, with the count on
// or beside it. The image is cached and redrawn only after a change of
// values, classes, titles, decimals, font or size. Axes and bars share the
// cache: a new value may change the count axis as well as its bar.
//
// With marks (an item's requirements), or when the user asks for it from the
// context menu, the classes set are put aside for classes fitted to the
// values (see FittedClasses), between a "-OL" and an "OL" row; the marks are
// drawn as labelled lines and the count axis ticks at round steps. A value
// outside the fitted classes fits them again, which recounts every value;
// any other value is counted into its class directly.
class Histogram : public QWidget
{
    Q_OBJECT

public:
    explicit Histogram(QWidget *parent = nullptr);
    ~Histogram() override;

    // Space around the plot; takes effect at the next resize.
    void setMargins(int left, int top, int right, int bottom);
    // The classes, lowest first. The histogram keeps the pointers but does not
    // own the ranges; it never reads them once it is being destroyed.
    void setRanges(const QList<HistogramRange *> &ranges);
    void setXTitle(const QString &title);
    void setYTitle(const QString &title);
    // Decimals of the class bounds in the labels, and the resolution of the
    // fitted classes.
    void setDecimals(int decimals);
    // Lines across the classes at these values; any mark fits the classes.
    void setMarks(const QList<ChartReference> &marks);
    // Whether the user asked for fitted classes.
    void setFitToReadings(bool fit);
    bool fitsToReadings() const { return userFit; }
    bool isFitted() const { return userFit || !marks.isEmpty(); }
    const FittedClasses &fittedClasses() const { return fitted; }

    // +infinity counts in the highest class and -infinity in the lowest: that
    // is where over-range readings go.
    void addValue(double value);
    void addValues(const QList<double> &values);
    void clearValues();

    // The bin of class row, or nullptr.
    const HistogramBin *bin(int row) const { return bins.value(row); }
    int valueCount() const { return values.size(); }
    QString yAxisTitle() const { return yTitle; }
    int valueDecimals() const { return decimals; }
    // Where the texts were drawn at the last paint: none collides with another
    // or leaves the widget, titles and counts included.
    QVector<QRect> textRects() const;
    const QVector<ChartText> &drawnTexts() const { return texts; }

    // The image of the last paint; null before the first one.
    const QPixmap &picture() const;
    // Saves picture() in the format the file name's suffix names.
    bool savePicture(const QString &fileName) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void invalidate();
    // New bins for the ranges, each holding the values of counted in it.
    void makeBins(const QList<const HistogramRange *> &ranges, const QVector<double> &counted);
    int fittedRow(double value) const;
    void reclassify(int outgrownSide = 0);
    void countValue(double value);
    QVector<ChartText> boundLabels(const QFontMetrics &fm) const;
    double rowOfSteps(qint64 q) const;
    void drawMarks(QPainter &painter, QVector<ChartText> &labels);
    void fitMargins(const QFontMetrics &fm);
    void layoutBars();
    void toPlotCoordinates(QPainter &painter) const;
    QRect toWidget(const QRectF &plotRectangle) const;
    void drawAxes(QPainter &painter, QVector<ChartText> &labels);
    void drawBars(QPainter &painter, QVector<ChartText> &countTexts);
    ChartText drawBar(QPainter &painter, const HistogramBar &bar) const;

    int leftMargin = 20;
    int topMargin = 20;
    int rightMargin = 20;
    int bottomMargin = 20;
    QRectF plotRect; // the plot the margins give, set at resize
    // The margins as laid out, grown to fit the texts, and the plot left.
    int plotLeft = 20;
    int plotBottom = 20;
    QSizeF plotSize;
    QVector<double> values;
    QList<HistogramRange *> setRangesList; // as set, not owned
    QList<ChartReference> marks;
    bool userFit = false;
    FittedClasses fitted;                 // none while the classes set are shown
    QVector<HistogramRange> fittedRanges; // -OL row, the fitted classes, OL row
    QList<HistogramBin *> bins; // one per range, owned
    QList<HistogramBar *> bars; // one per range, owned
    bool dirty = true;
    // Repaints after added values, at most 25 a second.
    UpdateThrottle addRepaint{40, [this] { update(); }};
    QPixmap pictureLayer; // axes, ticks, class labels, titles and bars; shown and exported
    HistogramLayout barLayout;
    QString xTitle;
    QString yTitle;
    int decimals = 1;
    bool oneLabelPerClass = false; // the rows are too short for two labels
    QVector<ChartText> texts; // drawn at the last paint: titles, counts, labels
};
