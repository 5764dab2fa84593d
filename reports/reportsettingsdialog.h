#pragma once

#include "reports/reportsettings.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QPair>

namespace Ui {
class ReportSettingsDialog;
}

// Edits the report settings: company, address and logo, the report's title,
// reference and client, and the sign-off names and dates. OK saves them to
// their file; when that fails the dialog says why and stays open.
class ReportSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportSettingsDialog(const QString &file, QWidget *parent = nullptr);
    ~ReportSettingsDialog() override;

    ReportSettings settings() const;
    void accept() override;

private:
    void chooseLogo();
    void logoRead();
    void showLogo();

    Ui::ReportSettingsDialog *ui;
    QString file;
    QByteArray logo;
    // The chosen logo file as PNG, or the reason it was refused.
    QFutureWatcher<QPair<QByteArray, QString>> reading;
};
