/*
 * Reads a workbook into a SheetGrid, choosing XlsxReader or XlsReader by the file's first bytes.
 * Each failure passes through fail(), which also empties the grid, so a failed read leaves no
 * rows.
 */
#include "workbookreader.h"

#include "xlsreader.h"
#include "xlsxreader.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray zipMagic("PK\x03\x04", 4);
const QByteArray compoundFileMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

WorkbookReader::WorkbookReader(int keptColumns)
    : keptColumns(keptColumns)
    , grid(keptColumns)
{
}

bool WorkbookReader::fail(const QString &message)
{
    error = message;
    grid = SheetGrid(keptColumns);
    return false;
}

bool WorkbookReader::read(const QString &fileName, const QString &sheetName)
{
    error.clear();
    // Reset first, so that a second read never mixes with the rows of the first.
    grid = SheetGrid(keptColumns);
    if (!QFileInfo(fileName).isFile())
        return fail(QStringLiteral("not a file"));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > maxFileSize)
        return fail(QStringLiteral("the file is larger than %1 bytes").arg(maxFileSize));
    // peek() leaves the bytes in place, so readAll() still gets the whole file.
    const QByteArray start = file.peek(compoundFileMagic.size());

    if (start.startsWith(zipMagic)) {
        const QByteArray data = file.readAll();
        if (data.size() != file.size())
            return fail(file.errorString());
        XlsxReader reader;
        reader.setProgress(progress);
        if (!reader.read(data, &grid, sheetName))
            return fail(reader.errorString());
    } else if (start == compoundFileMagic) {
        if (!sheetName.isEmpty())
            return fail(QStringLiteral("only the first sheet of an .xls workbook is read"));
        // XlsReader is given the file's name, not this open file.
        file.close();
        XlsReader reader;
        if (!reader.read(fileName, &grid))
            return fail(reader.errorString());
        // The .xls path reports no progress while it reads, so the callback hears once at the end
        // and can still cancel.
        if (progress && !progress(1, 1))
            return fail(QStringLiteral("cancelled"));
    } else {
        return fail(QStringLiteral("neither an .xlsx nor an .xls workbook"));
    }
    return true;
}
