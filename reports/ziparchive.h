#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;
struct zip_file;
struct zip_source;

// Read access to the members of a zip archive held in memory. What is
// inflated is bounded as it streams: a member never yields more than the
// limit its reader gives, and one that states a larger size is refused
// before anything is inflated.
class ZipArchive
{
public:
    // One member, inflated piece by piece.
    class Member
    {
    public:
        ~Member();
        Member(const Member &) = delete;
        Member &operator=(const Member &) = delete;

        // The size the archive states for the member.
        qint64 size() const { return statedSize; }
        // Up to length bytes: 0 at the end, -1 when the member is damaged
        // or inflates beyond its limit.
        qint64 read(char *data, qint64 length);

    private:
        friend class ZipArchive;
        Member(zip_file *file, qint64 statedSize, qint64 limit);

        zip_file *file;
        qint64 statedSize;
        qint64 limit;
        qint64 total = 0;
    };

    // The archive reads data in place: data must outlive it and its members.
    explicit ZipArchive(const QByteArray &data);
    ZipArchive(QByteArray &&) = delete;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool isOpen() const { return archive != nullptr; }
    bool contains(const QString &name) const;
    // The member, or nullptr when it is missing or states more than limit
    // bytes.
    std::unique_ptr<Member> open(const QString &name, qint64 limit) const;
    // The member's contents, or false when it is missing, larger than
    // limit bytes or damaged.
    bool read(const QString &name, qint64 limit, QByteArray *contents) const;

private:
    zip_source *source = nullptr;
    zip *archive = nullptr;
};
