#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class dlgExport;
}

// The Export dialog: which output to write (0 workbook, 1 histogram picture,
// 2 chart picture, 3 PDF report, 4 CSV table) and, for the report, the scene picture. The
// scene file is set from outside, chosen with "..." or typed into the line
// edit; a typed file must be a readable picture before the dialog closes.
class dlgExport : public QDialog
{
    Q_OBJECT

public:
    explicit dlgExport(QWidget *parent = nullptr);
    ~dlgExport() override;

    int exportType() const;
    QString sceneFile() const;
    void setSceneFile(const QString &file);

public slots:
    void on_rbTable_toggled(bool checked);
    void on_rbHistogram_toggled(bool checked);
    void on_rbChart_toggled(bool checked);
    void on_rbPdf_toggled(bool checked);
    void on_rbCsv_toggled(bool checked);
    void on_btnScenePic_clicked();
    void accept() override;

private:
    Ui::dlgExport *ui;
    int m_exportType = 0;
    QString m_sceneFile;
};
