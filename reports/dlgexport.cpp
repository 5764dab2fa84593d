#include "dlgexport.h"
#include "ui_dlgexport.h"

#include "reports/pdfreport.h"
#include "reports/picturereader.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
// be written without it while the export claimed success. A chosen picture
// that is there must be readable too; one that has gone is left out.
void dlgExport::accept()
{
    const QString typed = ui->edtSceneName->text();
    if (m_exportType == 3 && !typed.isEmpty() && (typed != m_sceneFile || QFileInfo::exists(typed))) {
        QString why;
        if (PictureReader::read(typed, PdfReport::scenePictureBox, &why).isNull()) {
            QString text = tr("The scene picture cannot be read:\n%1").arg(QDir::toNativeSeparators(typed));
            if (!why.isEmpty())
                text += QLatin1Char('\n') + why;
            QMessageBox::warning(this, QString(), text);
            ui->edtSceneName->setFocus();
            return;
        }
    }
    if (m_exportType == 3)
        m_sceneFile = typed;
    QDialog::accept();
}
