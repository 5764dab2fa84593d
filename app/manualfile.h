#pragma once

#include <QString>
#include <QStringList>

// The user manual's file name, as the build writes it and the package installs it.
QString manualFileName();

// Where Help > Manual looks for the manual, in this order: the current working
// directory, the folder of the executable, and the documentation folder of an
// installed copy (found relative to the executable, so an unpacked package
// works wherever it lies).
QStringList manualFolders();

// The manual's full path in the first of the folders that holds it; empty
// when none does.
QString findManual(const QStringList &folders);

// Whether the desktop names a program that opens PDF files. Launching
// xdg-open counts as success even when it then finds no such program, so the
// desktop's MIME database is asked first. Unknown when it cannot be asked.
enum class PdfViewer { Known, None, Unknown };
PdfViewer desktopPdfViewer();
