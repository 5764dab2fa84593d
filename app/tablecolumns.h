#pragma once

#include <QObject>
#include <QStringList>
#include <QVector>

class QTableView;

// Keeps every column of a table at least as wide as its header and the
// widest text it usually shows, at the table's font, and never narrower
// than its designed width: at a large font the columns grow, at a small one
// they stay as designed.
class TableColumns : public QObject
{
    Q_OBJECT

public:
    // designedWidths and widestTexts: one per column, in column order.
    TableColumns(QTableView *table, const QVector<int> &designedWidths, const QStringList &widestTexts);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();

    QTableView *table;
    QVector<int> designedWidths;
    QStringList widestTexts;
};
