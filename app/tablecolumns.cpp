#include "tablecolumns.h"

#include <QEvent>
#include <QHeaderView>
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
    // A cell's text keeps a digit's width free on either side.
    const int padding = 2 * cells.horizontalAdvance(QLatin1Char('0'));
    for (int column = 0; column < designedWidths.size(); ++column) {
        const int content = cells.horizontalAdvance(widestTexts.value(column)) + padding;
        const int width = std::max({designedWidths.at(column), content, header->sectionSizeHint(column)});
        table->setColumnWidth(column, width);
    }
}
