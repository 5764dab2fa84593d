#include "tablecolumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

TableColumns::TableColumns(QTableView *table, const QVector<int> &designedWidths, const QStringList &widestTexts)
    : QObject(table)
    , table(table)
    , designedWidths(designedWidths)
    , widestTexts(widestTexts)
{
    table->installEventFilter(this);
    fit();
}

bool TableColumns::eventFilter(QObject *watched, QEvent *event)
{
    // The header learns of the new font after the table does.
    if (event->type() == QEvent::FontChange)
        QMetaObject::invokeMethod(this, &TableColumns::fit, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void TableColumns::fit()
{
    QHeaderView *header = table->horizontalHeader();
    const QFontMetrics cells = table->fontMetrics();
    // The margins the style leaves beside a cell's text, the grid line the
    // cell gives up, and a pixel for the text's fractional advance: a text
    // of a wrapping table that misses by one pixel breaks at its blank and
    // shows its first word only ("2026-12-13 …").
    const int grid = table->showGrid() ? 1 : 0;
    const int padding = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + grid + 1;
    // A header's title, measured bold as a highlighted section draws it.
    QFont titleFont = header->font();
    titleFont.setBold(true);
    const QFontMetrics titles(titleFont);
    const int titlePadding = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    for (int column = 0; column < designedWidths.size(); ++column) {
        const int content = cells.horizontalAdvance(widestTexts.value(column)) + padding;
        const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
        const int width = std::max({designedWidths.at(column), content, titles.horizontalAdvance(title) + titlePadding});
        table->setColumnWidth(column, width);
    }
}
