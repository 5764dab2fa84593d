/*
 * Reads the members of an in-memory archive through libzip. The constructor wraps the data in a
 * buffer source and opens the archive from it, read-only and with consistency checks. open() looks
 * up a member's stated size, refuses it when the size is unknown or above the limit, and hands
 * back a Member that inflates it on demand. read() drains such a Member into a byte array and
 * keeps the result only when exactly the stated size came out.
 */
#include "ziparchive.h"

#include <zip.h>

ZipArchive::ZipArchive(const QByteArray &data)
{
    zip_error_t error;
    zip_error_init(&error);
    // A free flag of 0 leaves the bytes with their owner, so the source reads them in place.
    source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    if (source) {
        archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!archive) {
            // An archive that failed to open has not taken over the source, so it is freed here;
            // once open, the archive owns it.
            zip_source_free(source);
            source = nullptr;
        }
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive()
{
    // Discarding the archive frees its source too.
    if (archive)
        zip_discard(archive);
}

bool ZipArchive::contains(const QString &name) const
{
    return archive && zip_name_locate(archive, name.toUtf8().constData(), 0) >= 0;
}

std::unique_ptr<ZipArchive::Member> ZipArchive::open(const QString &name, qint64 limit) const
{
    if (!archive)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A member whose size is unknown or over the limit is refused before any byte is inflated.
    if (zip_stat(archive, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(limit))
        return nullptr;
    zip_file_t *file = zip_fopen(archive, utf8.constData(), 0);
    if (!file)
        return nullptr;
    return std::unique_ptr<Member>(new Member(file, qint64(stat.size), limit));
}

bool ZipArchive::read(const QString &name, qint64 limit, QByteArray *contents) const
{
    contents->clear();
    const std::unique_ptr<Member> member = open(name, limit);
    if (!member)
        return false;
    contents->resize(int(member->size()));
    qint64 total = 0;
    while (total < member->size()) {
        const qint64 n = member->read(contents->data() + total, member->size() - total);
        // A 0 or -1 ends the loop early, and the shortfall is caught by the check below.
        if (n <= 0)
            break;
        total += n;
    }
    char probe;
    // The one-byte probe must yield 0: a member giving more than it states is refused.
    const bool complete = total == member->size() && member->read(&probe, 1) == 0;
    if (!complete)
        contents->clear();
    return complete;
}

ZipArchive::Member::Member(zip_file *file, qint64 statedSize, qint64 limit)
    : file(file)
    , statedSize(statedSize)
    , limit(limit)
{
}

ZipArchive::Member::~Member()
{
    zip_fclose(file);
}

qint64 ZipArchive::Member::read(char *data, qint64 length)
{
    // libzip stops at the size the archive states and checks the CRC at the
    // end; the count here holds whatever the archive claims.
    const qint64 n = zip_fread(file, data, zip_uint64_t(qMin(length, limit - total + 1)));
    if (n < 0)
        return -1;
    total += n;
    // One byte past the limit is asked for, so an overflow shows: with limit 100 and total 100 one
    // byte is requested, and if it comes, total becomes 101 and -1 is returned.
    return total > limit ? -1 : n;
}
