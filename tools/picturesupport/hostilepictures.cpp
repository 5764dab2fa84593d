/*
 * Builds inputs that strain an image decoder and measures what decoding them costs. writeHugePng
 * writes a valid PNG chunk by chunk through writeChunk, deflating one band of black rows once with
 * rawDeflate and repeating its bytes, so a tiny file declares a huge image. The peak-memory pair
 * reads and restarts the process's resident high-water mark from /proc, so a caller resets,
 * decodes, then reads the peak.
 */
#include "hostilepictures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace {
// Lays out one PNG chunk: the data length as four big-endian bytes, then type and data, then a
// zlib CRC-32 taken over type and data together, not over the length.
void writeChunk(QFile &out, const char *type, const QByteArray &data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    out.write(reinterpret_cast<const char *>(length), 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    out.write(typed);
    uchar crc[4];
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))),
                          crc);
    out.write(reinterpret_cast<const char *>(crc), 4);
}

// Raw deflate data (no zlib header) of bytes, ended by flush.
QByteArray rawDeflate(const std::vector<Bytef> &bytes, int flush)
{
    z_stream stream{};
    // Negative window bits give raw deflate, so bands can be joined under the zlib header written
    // by hand; deflateBound plus slack lets one deflate call hold the whole output.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_RLE);
    QByteArray result(int(deflateBound(&stream, uLong(bytes.size()))) + 64, '\0');
    stream.next_in = const_cast<Bytef *>(bytes.data());
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(result.data());
    stream.avail_out = uInt(result.size());
    deflate(&stream, flush);
    result.truncate(int(stream.total_out));
    deflateEnd(&stream);
    return result;
}
}

bool writeHugePng(const QString &file, QSize size, bool colour)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(size.width()), header.data());
    qToBigEndian<quint32>(quint32(size.height()), header.data() + 4);
    header[8] = 8;              // bits per sample
    header[9] = colour ? 2 : 0; // RGB or grey
    writeChunk(out, "IHDR", header);

    // Every row is the filter "none" and black samples. A band of rows is
    // compressed once and its bytes repeated: flushed in full, it refers to
    // nothing before it.
    const qint64 rowBytes = 1 + qint64(size.width()) * (colour ? 3 : 1);
    // A band is as many rows as fit in 1 MiB, at least one and at most the height: 30000 grey
    // pixels make rowBytes 30001, so bandRows is 34, and 12 of 30000 rows are left for rest.
    const int bandRows = int(qBound<qint64>(1, (1 << 20) / rowBytes, size.height()));
    const std::vector<Bytef> band(size_t(rowBytes * bandRows), 0);
    const std::vector<Bytef> rest(size_t(rowBytes * (size.height() % bandRows)), 0);
    QByteArray data("\x78\x01", 2); // zlib header: deflate, 32 KB window
    const QByteArray bandBytes = rawDeflate(band, Z_FULL_FLUSH);
    uLong adler = adler32(0, nullptr, 0);
    const uLong bandAdler = adler32(adler, band.data(), uInt(band.size()));
    // Z_FULL_FLUSH resets the compressor, so each copy of bandBytes decodes on its own; the
    // stream's Adler-32 is built by combining the band's checksum once per copy.
    for (int i = 0; i < size.height() / bandRows; ++i) {
        data += bandBytes;
        adler = adler32_combine(adler, bandAdler, z_off_t(band.size()));
    }
    // The leftover rows, possibly none, end the stream with its final block; their checksum is
    // combined last and written big-endian after the deflate data, as zlib requires.
    data += rawDeflate(rest, Z_FINISH);
    adler = adler32_combine(adler, adler32(adler32(0, nullptr, 0), rest.data(), uInt(rest.size())), z_off_t(rest.size()));
    uchar checksum[4];
    qToBigEndian<quint32>(quint32(adler), checksum);
    data.append(reinterpret_cast<const char *>(checksum), 4);
    writeChunk(out, "IDAT", data);
    writeChunk(out, "IEND", QByteArray());
    return out.flush() && out.error() == QFileDevice::NoError;
}

QByteArray phonePhotoJpeg()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        QRandomGenerator::global()->fillRange(line, image.width());
        // Neighbours alike in pairs, as a camera's pixels are.
        for (int x = 1; x < image.width(); x += 2)
            line[x] = line[x - 1];
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 70);
    return bytes;
}

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

void resetPeakMemory()
{
    // Writing 5 here sets the peak back to what the process holds now.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}
