/*
 * Edits the report settings file given at construction. The fields are filled from that file on
 * opening, and OK saves what they hold, trimmed, back to it; when the save fails, the dialog stays
 * open with a warning. A chosen logo is read and scaled on a worker thread, and its future watcher
 * calls logoRead when the read is done. Until then choosing, removing and OK are disabled. The
 * logo member keeps the PNG data between reads, and showLogo redraws the preview and the remove
 * button from it.
 */
#include "reportsettingsdialog.h"
#include "ui_reportsettingsdialog.h"

#include "reports/picturereader.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtConcurrent>

ReportSettingsDialog::ReportSettingsDialog(const QString &file, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ReportSettingsDialog)
    , file(file)
{
    ui->setupUi(this);
    // Wide enough that a company name or a reference fits as typed.
    resize(qMax(width(), fontMetrics().averageCharWidth() * 80), height());
    // A missing file fills every field empty.
    const ReportSettings settings = ReportSettings::load(file);
    ui->edtCompany->setText(settings.company);
    ui->edtAddress->setPlainText(settings.address);
    ui->edtTitle->setText(settings.title);
    ui->edtReference->setText(settings.reference);
    ui->edtClient->setText(settings.client);
    ui->edtReportNumber->setText(settings.reportNumber);
    ui->edtInspectedName->setText(settings.inspectedBy.name);
    ui->edtInspectedDate->setText(settings.inspectedBy.date);
    ui->edtReviewedName->setText(settings.reviewedBy.name);
    ui->edtReviewedDate->setText(settings.reviewedBy.date);
    // The logo has no editor field, so it is held as data here and handed on unchanged by
    // settings().
    logo = settings.logo;
    showLogo();
    connect(ui->btnLogo, &QPushButton::clicked, this, &ReportSettingsDialog::chooseLogo);
    // The watcher is connected once here; each chosen file replaces its future.
    connect(&reading, &QFutureWatcherBase::finished, this, &ReportSettingsDialog::logoRead);
    connect(ui->btnRemoveLogo, &QPushButton::clicked, this, [this] {
        // Removing only clears the held data; the file changes only on OK.
        logo.clear();
        showLogo();
    });
}

ReportSettingsDialog::~ReportSettingsDialog()
{
    delete ui;
}

// Every text is trimmed, so a field of blanks is saved empty and counts as none in isEmpty and
// forJob.
ReportSettings ReportSettingsDialog::settings() const
{
    ReportSettings settings;
    settings.company = ui->edtCompany->text().trimmed();
    settings.address = ui->edtAddress->toPlainText().trimmed();
    settings.logo = logo;
    settings.title = ui->edtTitle->text().trimmed();
    settings.reference = ui->edtReference->text().trimmed();
    settings.client = ui->edtClient->text().trimmed();
    settings.reportNumber = ui->edtReportNumber->text().trimmed();
    settings.inspectedBy = SignOff{ui->edtInspectedName->text().trimmed(), ui->edtInspectedDate->text().trimmed()};
    settings.reviewedBy = SignOff{ui->edtReviewedName->text().trimmed(), ui->edtReviewedDate->text().trimmed()};
    return settings;
}

void ReportSettingsDialog::accept()
{
    QString error;
    // On failure the dialog stays open, so the entries are not lost.
    if (!settings().save(file, &error)) {
        QMessageBox::warning(this, QString(), error);
        return;
    }
    QDialog::accept();
}

void ReportSettingsDialog::chooseLogo()
{
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose the logo"), QString(),
                                                        tr("Pictures (*.png *.jpg *.jpeg *.svg)"));
    // Cancelling the file dialog leaves the current logo and the controls as they were.
    if (chosen.isEmpty())
        return;
    // Read off the window's thread; until it is read, the logo can be
    // neither changed nor saved.
    ui->btnLogo->setEnabled(false);
    ui->btnRemoveLogo->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->lblLogoPreview->setPixmap(QPixmap());
    ui->lblLogoPreview->setText(tr("reading…"));
    // chosen is captured by value because the lambda runs after this method has returned; readLogo
    // touches no widget.
    reading.setFuture(QtConcurrent::run([chosen] {
        QString error;
        const QByteArray png = ReportSettings::readLogo(chosen, &error);
        return qMakePair(png, error);
    }));
}

void ReportSettingsDialog::logoRead()
{
    // The error text comes back paired with the data, since readLogo fills it on the worker
    // thread.
    const QPair<QByteArray, QString> read = reading.result();
    // The remove button is left to showLogo, which enables it only when a logo is held.
    ui->btnLogo->setEnabled(true);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    // A failed read keeps the previous logo, which showLogo draws again in place of the reading
    // text.
    if (!read.first.isEmpty())
        logo = read.first;
    showLogo();
    if (read.first.isEmpty())
        QMessageBox::warning(this, QString(), read.second);
}

void ReportSettingsDialog::showLogo()
{
    // The image is fetched at the label's minimum size and then smoothly scaled to fit that box.
    const QSize box = ui->lblLogoPreview->minimumSize();
    const QImage image = PictureReader::fromData(logo, box);
    ui->btnRemoveLogo->setEnabled(!image.isNull());
    if (image.isNull()) {
        ui->lblLogoPreview->setPixmap(QPixmap());
        ui->lblLogoPreview->setText(tr("none"));
        return;
    }
    ui->lblLogoPreview->setPixmap(QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
