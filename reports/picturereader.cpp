#include "picturereader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtMath>

#include <cstring>
#include <limits>

namespace {
bool isFrameMarker(uchar marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isProgressive(uchar marker)
{
    return marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
}

bool standsAlone(uchar marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A progressive JPEG is decoded from coefficients kept for the whole
// picture, two bytes each, 64 to a block of 8 × 8 samples of each
// component; frame is the frame header's payload.
qint64 coefficientBytes(const uchar *frame, int length)
{
    if (length < 6)
        return 0;
    const qint64 height = frame[1] << 8 | frame[2];
    const qint64 width = frame[3] << 8 | frame[4];
    const int components = frame[5];
    if (length < 6 + 3 * components)
        return 0;
    int hMax = 1;
    int vMax = 1;
    for (int c = 0; c < components; ++c) {
        hMax = qMax(hMax, frame[7 + 3 * c] >> 4);
        vMax = qMax(vMax, frame[7 + 3 * c] & 0x0F);
    }
    qint64 bytes = 0;
    for (int c = 0; c < components; ++c) {
        const int h = frame[7 + 3 * c] >> 4;
        const int v = frame[7 + 3 * c] & 0x0F;
        const qint64 blocksWide = (width * h + hMax * 8 - 1) / (hMax * 8);
        const qint64 blocksHigh = (height * v + vMax * 8 - 1) / (vMax * 8);
        bytes += blocksWide * blocksHigh * 64 * 2;
    }
    return bytes;
}

struct JpegLayout
{
    bool complete = false; // reaches its end-of-image marker
    qint64 coefficientBytes = 0;
};

// Walks a JPEG's segments and entropy-coded data to its end marker.
JpegLayout jpegLayout(const uchar *p, qint64 n)
{
    JpegLayout layout;
    qint64 i = 2; // behind the start-of-image marker
    while (i + 1 < n) {
        if (p[i] != 0xFF || p[i + 1] == 0xFF) {
            // Stray bytes between segments, and fill bytes before a marker.
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        i += 2;
        if (marker == 0xD9) {
            layout.complete = true;
            break;
        }
        if (standsAlone(marker) || marker == 0x00)
            continue;
        if (i + 2 > n)
            break;
        const int length = p[i] << 8 | p[i + 1];
        if (length < 2 || i + length > n)
            break;
        if (isFrameMarker(marker) && isProgressive(marker))
            layout.coefficientBytes = coefficientBytes(p + i + 2, length - 2);
        i += length;
        if (marker != 0xDA)
            continue;
        // The scan's data runs to the next marker that is neither a stuffed
        // zero nor a restart.
        for (;;) {
            const auto *ff = static_cast<const uchar *>(std::memchr(p + i, 0xFF, size_t(n - i)));
            if (!ff || ff + 1 >= p + n)
                return layout;
            i = ff - p;
            if (p[i + 1] != 0x00 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7))
                break;
            i += 2;
        }
    }
    return layout;
}

// The memory libjpeg takes for a picture of size decoded to target: it
// scales by eighths while it decodes, to no less than target.
double jpegDecodeBytes(QSize size, QSize target)
{
    const double factor = qMin(double(size.width()) / target.width(), double(size.height()) / target.height());
    const int eighths = factor <= 1 ? 8 : qBound(1, qCeil(8 / factor), 8);
    return std::ceil(size.width() * eighths / 8.0) * std::ceil(size.height() * eighths / 8.0) * 4;
}

// The memory a whole decode takes: at least four bytes a pixel, as most
// pictures are decoded to 32-bit colour.
double wholeDecodeBytes(QSize size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : qMax(32, int(QImage::toPixelFormat(format).bitsPerPixel()));
    return double(size.width()) * size.height() * bits / 8;
}

QSize fitted(QSize size, QSize box)
{
    if (size.width() <= box.width() && size.height() <= box.height())
        return size;
    return size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}
}

bool PictureReader::admits(QImageReader &reader, const QByteArray &bytes, QSize box, QString *why)
{
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    const QSize target = fitted(size, box);
    const bool jpeg = reader.format() == "jpeg";
    double bytesNeeded = jpeg ? jpegDecodeBytes(size, target) : wholeDecodeBytes(size, reader.imageFormat());
    if (jpeg) {
        const JpegLayout layout = jpegLayout(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
        if (!layout.complete) {
            if (why)
                *why = tr("The file ends before the picture does: it is damaged or was not copied whole.");
            return false;
        }
        bytesNeeded += layout.coefficientBytes;
    }
    if (bytesNeeded > memoryLimit) {
        if (why)
            *why = tr("It is %1 × %2 pixels: reading it would take %3 MB of memory, more than the %4 MB allowed.")
                       .arg(size.width())
                       .arg(size.height())
                       .arg(qCeil(bytesNeeded / (1024 * 1024)))
                       .arg(memoryLimit / (1024 * 1024));
        return false;
    }
    if (jpeg && target != size)
        reader.setScaledSize(target);
    return true;
}

QImage PictureReader::read(const QByteArray &bytes, QSize box, QString *why, bool autoTransform)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(autoTransform);
    if (!admits(reader, bytes, box, why))
        return QImage();
    QImage image = reader.read();
    // Turned upright, a photo may no longer fit the box it was scaled to.
    if (!image.isNull() && image.size() != fitted(image.size(), box))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage PictureReader::read(const QString &file, QSize box, QString *why, bool autoTransform)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() == 0 || in.size() > std::numeric_limits<int>::max())
        return QImage();
    // Mapped, the file costs no copy: the reader reads it in place.
    if (const uchar *mapped = in.map(0, in.size()))
        return read(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), int(in.size())), box, why,
                    autoTransform);
    return read(in.readAll(), box, why, autoTransform);
}

QImage PictureReader::fromData(const QByteArray &data, QSize box, QString *why)
{
    return read(data, box, why, false);
}
