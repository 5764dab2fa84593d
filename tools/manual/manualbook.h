#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QTextDocument>

class QPainter;
class QPdfWriter;

// The user manual as a printed book: a title page, a table of contents and
// the chapters, with the chapter's title above and the page number below
// every page after the title page.
class ManualBook
{
public:
    explicit ManualBook(QPdfWriter *writer);

    // The chapters are the *.md files of the folder, in file-name order, each
    // opening with its "# Title"; their pictures are files of picturesDir.
    bool load(const QString &chapterDir, const QString &picturesDir, QString *error);
    bool print(const QString &iconFile, const QString &version);

private:
    struct Heading
    {
        int level;
        QString text;
        int page; // counted from the first chapter page, from 0
    };

    bool placePictures(const QString &picturesDir, QString *error);
    void shapeBlocks();
    void findHeadings();
    int contentsLinesPerPage() const;
    int contentsPages() const;
    void printTitlePage(QPainter &painter, const QString &iconFile, const QString &version);
    void printContents(QPainter &painter, int firstChapterPage);
    void printChapterPage(QPainter &painter, int page);
    void printFrame(QPainter &painter, const QString &title, int pageNumber);
    double mm(double millimetres) const;

    QPdfWriter *writer;
    QTextDocument document;
    QRectF body;
    QList<Heading> headings;
    int totalPages = 0;
};
