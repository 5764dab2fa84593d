#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Answers the window's dialogs as a user would: the export dialog with the
// given output, the file chooser with the given file, and the result message;
// times from the file chooser's answer to the result message. A progress
// dialog is the command at work and is left alone.
class Answerer : public QObject
{
public:
    Answerer(const QString &output, const QString &file)
        : output(output)
        , file(file)
    {
        connect(&poll, &QTimer::timeout, this, &Answerer::answer);
        poll.start(1);
    }

    double elapsedMs() const { return ms; }
    QString message() const { return text; }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == answered || qobject_cast<QProgressDialog *>(modal))
            return;
        answered = modal;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            ms = stopwatch.nsecsElapsed() / 1e6;
            text = box->text();
            poll.stop();
            box->accept();
        } else if (qobject_cast<QFileDialog *>(modal)) {
            auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setText(file);
            stopwatch.start();
            QMetaObject::invokeMethod(modal, "accept");
        } else {
            modal->findChild<QRadioButton *>(output)->setChecked(true);
            modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }
    }

    QString output;
    QString file;
    QTimer poll;
    QPointer<QWidget> answered;
    QElapsedTimer stopwatch;
    double ms = 0;
    QString text;
};
