/*
 * Lays Markdown chapters out in one QTextDocument whose page is the body rectangle of an A4 page
 * at 300 dpi, then paints that layout into a PDF. load must run before print. It joins the
 * chapters, sizes the pictures, restyles blocks, sets the page size, and records level 1 and 2
 * headings with their chapter page, along with totalPages. print paints the title page, the
 * contents and then each layout page, translating and clipping the one layout. The number of
 * contents pages is fixed before painting, so contents entries and page footers give the same
 * numbers.
 */
#include "manualbook.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace {
// Used in the PDF's title, on the title page and in every running head.
const QString bookTitle = QStringLiteral("Software User Manual");
// Headings of levels 1 to 2 go into the contents; deeper ones are skipped by findHeadings.
const int contentsLevels = 2;
}

// With zero margins, writer->width() and height() cover the whole page in device pixels, and body
// is inset by 22 mm left and right and 24 mm top and bottom. At 300 dpi the A4 width of 2480 px
// gives a body width of about 2480 − 520 = 1960.
ManualBook::ManualBook(QPdfWriter *writer)
    : writer(writer)
{
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0));
    // Must be set before body is computed, because mm() and the writer's size depend on it.
    writer->setResolution(300);
    body = QRectF(mm(22), mm(24), writer->width() - mm(44), writer->height() - mm(48));
    // Fonts are measured at the writer's resolution, not the screen's.
    document.documentLayout()->setPaintDevice(writer);
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document.setDocumentMargin(0);
}

// Millimetres to device pixels at the writer's resolution: at 300 dpi, mm(25.4) is 300 and mm(10)
// is about 118.1.
double ManualBook::mm(double millimetres) const
{
    return millimetres / 25.4 * writer->resolution();
}

// Returns false with *error set when the folder has no *.md file, a chapter cannot be read, or a
// picture is missing; error must not be null.
bool ManualBook::load(const QString &chapterDir, const QString &picturesDir, QString *error)
{
    const QDir dir(chapterDir);
    const QStringList chapters = dir.entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
    if (chapters.isEmpty()) {
        *error = QStringLiteral("no chapters in %1").arg(chapterDir);
        return false;
    }
    QString markdown;
    for (const QString &chapter : chapters) {
        QFile file(dir.filePath(chapter));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        // The blank lines keep one chapter's last paragraph from running into the next chapter's
        // heading.
        markdown += QString::fromUtf8(file.readAll()) + QStringLiteral("\n\n");
    }
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    // Pictures and block styles change heights, so the page size is set after them. Headings are
    // found only once the layout is paginated, because their page comes from it.
    if (!placePictures(picturesDir, error))
        return false;
    shapeBlocks();
    document.setPageSize(body.size());
    findHeadings();
    // Title page plus contents pages plus chapter pages; findHeadings must have run, since
    // contentsPages counts headings.
    totalPages = 1 + contentsPages() + document.pageCount();
    return true;
}

// The widest pictures (the whole window) fill the width of the page; the
// details of a window (a menu, a dialog) are shown larger, all of them at one
// scale, so their text has one size.
bool ManualBook::placePictures(const QString &picturesDir, QString *error)
{
    // The image character's position and format are gathered first, so that the document is
    // changed only after the walk over its fragments.
    struct Picture
    {
        int position;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                pictures.append({it.fragment().position(), it.fragment().charFormat().toImageFormat()});
        }
    }
    // The layout scales a picture's given size from 96 dpi (the manual tool
    // sets Qt::AA_Use96Dpi) to the writer's resolution.
    const double toLayout = 96.0 / writer->logicalDpiY();
    // Each image's size is read in this first pass because the scales depend on the widest
    // picture.
    QList<QImage> images;
    // Starting at 1 keeps the division below finite when there are no pictures.
    int widest = 1;
    for (const Picture &picture : pictures) {
        const QImage image(QDir(picturesDir).filePath(picture.format.name()));
        // One unreadable picture fails the whole load.
        if (image.isNull()) {
            *error = QStringLiteral("no picture %1 in %2").arg(picture.format.name(), picturesDir);
            return false;
        }
        images.append(image);
        widest = qMax(widest, image.width());
    }
    // For example, with a widest picture of 2000 px and a body 1960 px wide, windowScale is 0.98
    // and detailScale is 1.47.
    const double windowScale = body.width() / widest;
    const double detailScale = 1.5 * windowScale;
    for (int i = 0; i < pictures.size(); ++i) {
        Picture &picture = pictures[i];
        const QImage &image = images.at(i);
        document.addResource(QTextDocument::ImageResource, QUrl(picture.format.name()), image);
        // A detail is narrower than 80% of the widest picture. A 600 px menu is below 1600, so it
        // is drawn at 600 × 1.47 ≈ 882 px.
        const bool detail = image.width() < widest * 0.8;
        // Capped at the body width: a 1500 px detail would give 2205 but is drawn at 1960.
        const double width = qMin(body.width(), image.width() * (detail ? detailScale : windowScale));
        // If logicalDpiY is 300, toLayout is 0.32, so 1960 device pixels are given to the format
        // as 627.2.
        picture.format.setWidth(width * toLayout);
        // The height keeps the image's aspect ratio.
        picture.format.setHeight(width * toLayout * image.height() / image.width());
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        // Selects just the one character that holds the image.
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
        QTextBlockFormat centred = cursor.blockFormat();
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
    }
    return true;
}

// Every chapter starts on a page of its own; headings, paragraphs, code and
// tables get room to breathe.
void ManualBook::shapeBlocks()
{
    const QColor rule(0x90, 0xa4, 0xae);
    QTextCursor cursor(&document);
    // The Markdown reader ends every code block with an empty line of code.
    for (QTextBlock block = document.begin(); block.isValid();) {
        const QTextBlock next = block.next();
        if (block.text().isEmpty() && block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage)
            && block.previous().isValid()) {
            cursor.setPosition(block.position());
            cursor.deletePreviousChar();
        }
        block = next;
    }
    // The first level-1 heading keeps the automatic policy, so the book does not open with an
    // empty chapter page.
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        const bool inTable = cursor.currentTable() != nullptr;
        const bool code = block.blockFormat().hasProperty(QTextFormat::BlockCodeLanguage);
        bool picture = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Set if any fragment of the block is an image.
            picture = picture || it.fragment().charFormat().isImageFormat();
            // The Markdown reader gives code the system's fixed font, which
            // may be no monospaced face at all where the build runs.
            QTextCharFormat format = it.fragment().charFormat();
            // Only fragments that carry a font family or are fixed-pitch are switched to the
            // monospaced font at 9 pt; others keep the document's default font.
            if (!format.hasProperty(QTextFormat::FontFamily) && !format.fontFixedPitch())
                continue;
            format.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
            format.setFontFixedPitch(true);
            format.setFontPointSize(9);
            QTextCursor fragment(&document);
            fragment.setPosition(it.fragment().position());
            fragment.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
            fragment.setCharFormat(format);
        }
        // The first matching branch wins, so a list item that holds a picture gets the picture
        // margins, and a heading inside a table keeps the heading margins.
        QTextBlockFormat format = block.blockFormat();
        const int level = format.headingLevel();
        if (level == 1) {
            format.setPageBreakPolicy(first ? QTextFormat::PageBreak_Auto : QTextFormat::PageBreak_AlwaysBefore);
            format.setBottomMargin(mm(4));
            first = false;
        } else if (level > 1) {
            format.setTopMargin(mm(5));
            format.setBottomMargin(mm(2));
        } else if (inTable) {
            format.setTopMargin(0);
            format.setBottomMargin(0);
        } else if (picture) {
            format.setTopMargin(mm(2));
            format.setBottomMargin(mm(1));
        } else if (block.textList()) {
            format.setBottomMargin(mm(1.2));
            format.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        } else if (code) {
            format.setBackground(QColor(0xec, 0xef, 0xf1));
            format.setLeftMargin(mm(4));
            format.setTopMargin(mm(1));
            format.setBottomMargin(mm(3));
        } else {
            format.setBottomMargin(mm(2.2));
            format.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
        }
        cursor.setBlockFormat(format);
    }
    // Only tables that are direct children of the root frame are restyled.
    for (QTextFrame *frame : document.rootFrame()->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat format = table->format();
            format.setBorder(mm(0.2));
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderBrush(rule);
            format.setCellPadding(mm(1));
            format.setCellSpacing(0);
            // Collapsed borders with zero spacing give single lines between cells.
            format.setBorderCollapse(true);
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setTopMargin(mm(1));
            format.setBottomMargin(mm(4));
            table->setFormat(format);
        }
    }
}

// page is the block's top divided by the body height, truncated. With a body about 2941 px tall, a
// heading at y = 6000 lies on chapter page 2, counted from 0.
void ManualBook::findHeadings()
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        // Skips ordinary blocks (level 0) and levels beyond contentsLevels.
        if (level < 1 || level > contentsLevels)
            continue;
        const int page = int(layout->blockBoundingRect(block).top() / body.height());
        headings.append({level, block.text(), page});
    }
}

// Every contents page holds as many lines as the first, which loses three to
// its heading, so that the count of pages is known before they are printed.
int ManualBook::contentsLinesPerPage() const
{
    // A body about 249 mm tall holds 33 lines of 7.5 mm, so 30 entries fit once the heading's
    // three lines are taken off. Later pages keep that count although they have no heading.
    return int(body.height() / mm(7.5)) - 3;
}

int ManualBook::contentsPages() const
{
    const int linesPerPage = contentsLinesPerPage();
    // Rounds up, with at least one page: 31 headings at 30 a page give 2 pages, and no headings
    // give 1.
    return qMax(1, int((headings.size() + linesPerPage - 1) / linesPerPage));
}

// Returns false if the painter cannot start on the writer or fails to finish the file.
bool ManualBook::print(const QString &iconFile, const QString &version)
{
    writer->setTitle(QStringLiteral("Merido %1").arg(bookTitle));
    writer->setCreator(QStringLiteral("Merido"));
    // Starting the painter opens the first page, so the title page needs no newPage.
    QPainter painter(writer);
    if (!painter.isActive())
        return false;
    printTitlePage(painter, iconFile, version);
    // Index of the first chapter page counted from 0: the title page is 0 and the contents follow
    // it.
    const int firstChapterPage = 1 + contentsPages();
    writer->newPage();
    printContents(painter, firstChapterPage);
    for (int page = 0; page < document.pageCount(); ++page) {
        writer->newPage();
        printChapterPage(painter, page);
    }
    return painter.end();
}

// The title page has no running head or foot: just the icon, 60 mm square and centred 55 mm from
// the top, and lines centred at fixed heights.
void ManualBook::printTitlePage(QPainter &painter, const QString &iconFile, const QString &version)
{
    const double width = writer->width();
    QSvgRenderer icon(iconFile);
    const double side = mm(60);
    icon.render(&painter, QRectF((width - side) / 2, mm(55), side, side));

    QFont font(QStringLiteral("DejaVu Sans"));
    // One font is reused and reset on every call; each box is points × 0.6 mm tall, so 36 pt gets
    // 21.6 mm.
    const auto line = [&](double top, double points, bool bold, const QString &text, const QColor &colour) {
        font.setPointSizeF(points);
        font.setBold(bold);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRectF(0, top, width, mm(points * 0.6)), Qt::AlignHCenter | Qt::AlignTop, text);
    };
    line(mm(135), 36, true, QStringLiteral("Merido"), QColor(0x26, 0x32, 0x38));
    line(mm(155), 20, false, bookTitle, QColor(0x26, 0x32, 0x38));
    line(mm(175), 11, false, QStringLiteral("The desktop companion of the Merido coating-thickness gauge"),
         QColor(0x54, 0x6e, 0x7a));
    line(mm(250), 11, false, QStringLiteral("Version %1").arg(version), QColor(0x54, 0x6e, 0x7a));
}

void ManualBook::printContents(QPainter &painter, int firstChapterPage)
{
    const double lineHeight = mm(7.5);
    // Starts at 2 because the title page is page 1.
    int pageNumber = 2;
    double y = body.top();
    const auto startPage = [&] {
        QFont font(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(body.left(), y, body.width(), lineHeight * 2), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Contents"));
        // The heading takes two line heights and leaves one blank, which matches the 3 lines taken
        // off in contentsLinesPerPage.
        y += lineHeight * 3;
    };
    printFrame(painter, QStringLiteral("Contents"), pageNumber);
    startPage();
    const int linesPerPage = contentsLinesPerPage();
    int onPage = 0;
    for (const Heading &heading : headings) {
        // With 30 lines a page, entries 1 to 30 go on the first contents page; the 31st opens the
        // next page, without a heading, and counts as its first line.
        if (onPage++ == linesPerPage) {
            writer->newPage();
            printFrame(painter, QStringLiteral("Contents"), ++pageNumber);
            y = body.top();
            onPage = 1;
        }
        QFont font(QStringLiteral("DejaVu Sans"), heading.level == 1 ? 11 : 10,
                   heading.level == 1 ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const double indent = heading.level == 1 ? 0 : mm(8);
        // Page numbers start at 1: with one contents page firstChapterPage is 2, so a heading on
        // chapter page 0 shows "3".
        const QString number = QString::number(firstChapterPage + heading.page + 1);
        const QRectF row(body.left() + indent, y, body.width() - indent, lineHeight);
        // Both boxes are measured so that the leader can run between them.
        const QRectF textRect = painter.boundingRect(row, Qt::AlignLeft | Qt::AlignVCenter, heading.text);
        const QRectF numberRect = painter.boundingRect(row, Qt::AlignRight | Qt::AlignVCenter, number);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, heading.text);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, number);
        // Dotted leader from the title to its page number.
        painter.setPen(QPen(QColor(0x90, 0xa4, 0xae), mm(0.3), Qt::DotLine));
        // Places the dots a third of the ascent below the row's centre.
        const double base = row.center().y() + painter.fontMetrics().ascent() / 3.0;
        // The leader is drawn only where more than 4 mm separates the title from its number.
        if (numberRect.left() - mm(2) > textRect.right() + mm(2))
            painter.drawLine(QPointF(textRect.right() + mm(2), base), QPointF(numberRect.left() - mm(2), base));
        y += lineHeight;
    }
}

// The head shows the last level-1 heading on or before this page. The loop stops at the first
// later heading because headings are in document order. The title is empty if no chapter has
// started yet.
void ManualBook::printChapterPage(QPainter &painter, int page)
{
    QString chapter;
    for (const Heading &heading : headings) {
        if (heading.page > page)
            break;
        if (heading.level == 1)
            chapter = heading.text;
    }
    // Matches the contents numbering: with one contents page, chapter page 0 is printed as page 3.
    printFrame(painter, chapter, 2 + contentsPages() + page);

    painter.save();
    // Shifts the layout up so that chapter page `page` lands in the body rectangle.
    painter.translate(body.left(), body.top() - page * body.height());
    QAbstractTextDocumentLayout::PaintContext context;
    // A hair short of the page's end: what starts the next page stays off this one.
    context.clip = QRectF(0, page * body.height(), body.width(), body.height() - 2);
    painter.setClipRect(context.clip);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The running head (chapter title) and foot (page number) of a page.
void ManualBook::printFrame(QPainter &painter, const QString &title, int pageNumber)
{
    // save and restore keep the caller's font and pen, since one painter serves every page.
    painter.save();
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    painter.setPen(QColor(0x54, 0x6e, 0x7a));
    // The head sits 10 mm above the body, its text bottom-aligned in a 6 mm box; the rule is 7 mm
    // lower, 3 mm above the body.
    const double headY = body.top() - mm(10);
    painter.drawText(QRectF(body.left(), headY, body.width(), mm(6)), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Merido %1").arg(bookTitle));
    painter.drawText(QRectF(body.left(), headY, body.width(), mm(6)), Qt::AlignRight | Qt::AlignBottom, title);
    painter.setPen(QPen(QColor(0xb0, 0xbe, 0xc5), mm(0.25)));
    painter.drawLine(QPointF(body.left(), headY + mm(7)), QPointF(body.right(), headY + mm(7)));
    painter.setPen(QColor(0x54, 0x6e, 0x7a));
    // The foot sits 6 mm below the body; totalPages must already be set by load.
    painter.drawText(QRectF(body.left(), body.bottom() + mm(6), body.width(), mm(6)), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(pageNumber).arg(totalPages));
    painter.restore();
}
