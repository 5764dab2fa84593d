#include "dlgexport.h"
#include "ui_dlgexport.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>

dlgExport::dlgExport(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::dlgExport)
{
    ui->setupUi(this);
    ui->rbTable->setChecked(true);
    ui->wgtScene->hide();
}

dlgExport::~dlgExport()
{
    delete ui;
}

int dlgExport::exportType() const
{
    return m_exportType;
}

QString dlgExport::sceneFile() const
{
    return m_sceneFile;
}

void dlgExport::setSceneFile(const QString &file)
{
    m_sceneFile = file;
    ui->edtSceneName->setText(file);
}

void dlgExport::on_rbTable_toggled(bool checked)
{
    if (checked)
        m_exportType = 0;
}

void dlgExport::on_rbHistogram_toggled(bool checked)
{
    if (checked)
        m_exportType = 1;
}

void dlgExport::on_rbChart_toggled(bool checked)
{
    if (checked)
        m_exportType = 2;
}

void dlgExport::on_rbPdf_toggled(bool checked)
{
    if (checked)
        m_exportType = 3;
    ui->wgtScene->setVisible(checked);
}

void dlgExport::on_rbCsv_toggled(bool checked)
{
    if (checked)
        m_exportType = 4;
}

void dlgExport::on_btnScenePic_clicked()
{
    setSceneFile(QFileDialog::getOpenFileName(this, tr("Please select a scene picture."), QString(),
                                              QStringLiteral("Images(*.png *.xpm *.jpg)")));
}

// A path typed for the report's scene picture counts like a chosen one, but
// only when it names a picture that can be read; otherwise the report would
// be written without it while the export claimed success.
void dlgExport::accept()
{
    const QString typed = ui->edtSceneName->text();
    if (m_exportType == 3 && typed != m_sceneFile) {
        if (!typed.isEmpty() && QImageReader(typed).read().isNull()) {
            QMessageBox::warning(this, QString(),
                                 tr("The scene picture cannot be read:\n%1").arg(QDir::toNativeSeparators(typed)));
            ui->edtSceneName->setFocus();
            return;
        }
        m_sceneFile = typed;
    }
    QDialog::accept();
}
