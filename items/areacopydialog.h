#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class ItemData;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

// Where copied readings go: a new area, named here, of a job chosen from
// those of the items or typed anew; or an existing item of this session.
class AreaCopyDialog : public QDialog
{
    Q_OBJECT

public:
    // `count` readings are copied; `targets` are the items that may take
    // them; `jobs` are offered for a new area, the first proposed.
    AreaCopyDialog(int count, const QList<ItemData *> &targets, const QStringList &jobs, const QString &name,
                   QWidget *parent = nullptr);

    bool isNewArea() const;
    QString areaName() const;
    QString job() const;
    // The existing item chosen, or none for a new area.
    ItemData *target() const;

private:
    void updateState();

    QRadioButton *newArea;
    QRadioButton *existing;
    QLineEdit *name;
    QComboBox *jobs;
    QComboBox *items;
    QDialogButtonBox *buttons;
};
