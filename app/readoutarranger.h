#pragma once

#include <QList>
#include <QObject>

class QBoxLayout;
class QGridLayout;
class QWidget;

// Keeps the statistics of the readout panel readable: each row shows its
// two labels side by side while both fit beside the basis and unit column,
// and stacks them one above the other when they do not. When even a single
// label does not fit, the pane that holds the panel is widened. The live
// value stays the largest text of the panel at any font size: its designed
// size, or larger in proportion where the panel's font is larger than 9 pt.
class ReadoutArranger : public QObject
{
    Q_OBJECT

public:
    // pane: the splitter pane holding the panel; panel: the framed readout
    // panel with its grid; rows: the layouts of label pairs in column 0;
    // sideColumn: the labels of the grid's column 2.
    // value: the label of the live value.
    ReadoutArranger(QWidget *pane, QWidget *panel, QGridLayout *grid, const QList<QBoxLayout *> &rows,
                    const QList<QWidget *> &sideColumn, QWidget *value);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    void sizeValue();

    QWidget *pane;
    int paneMinimum; // the pane's own minimum width
    QWidget *panel;
    QGridLayout *grid;
    QList<QBoxLayout *> rows;
    QList<QWidget *> sideColumn;
    QWidget *value;
    qreal valuePointSize; // as designed
};
