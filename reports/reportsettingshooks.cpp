// The main window's side of the report settings: a button beside the
// inspection report's opens their dialog.
#include "app/widget.h"

#include "inspection/inspectionpage.h"
#include "reports/reportsettingsdialog.h"

#include <QBoxLayout>
#include <QPushButton>

void Widget::initReportSettings()
{
    auto *report = inspectionPage->findChild<QPushButton *>(QStringLiteral("btnReport"));
    auto *row = inspectionPage->findChild<QBoxLayout *>(QStringLiteral("verdictLayout"));
    auto *button = new QPushButton(tr("Report settings…"));
    button->setObjectName(QStringLiteral("btnReportSettings"));
    row->insertWidget(row->indexOf(report) + 1, button);
    connect(button, &QPushButton::clicked, this, [this] {
        ReportSettingsDialog dialog(ReportSettings::defaultFile(), this);
        dialog.exec();
    });
}
