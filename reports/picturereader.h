#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QSize>

class QImageReader;

// Reads pictures so that no file can take the memory or the time: the size
// comes from the file's header before anything is decoded. A JPEG is decoded
// scaled down to the size it will be used at, which costs little however
// large it is; a picture that can only be decoded whole (PNG, BMP, GIF …)
// is refused when that would need more than memoryLimit. A JPEG that ends
// before its end marker is refused as damaged rather than shown with a grey
// remainder.
class PictureReader
{
    Q_DECLARE_TR_FUNCTIONS(PictureReader)

public:
    static constexpr qint64 memoryLimit = 256 * 1024 * 1024;

    // The picture, scaled down to fit box (as it is when it fits); a null
    // image when it cannot or may not be read. why then says why the
    // picture was refused, and stays empty when it is simply no picture
    // that can be read. autoTransform turns camera photos upright.
    static QImage read(const QString &file, QSize box, QString *why = nullptr, bool autoTransform = false);
    static QImage fromData(const QByteArray &data, QSize box, QString *why = nullptr);

private:
    static QImage read(const QByteArray &bytes, QSize box, QString *why, bool autoTransform);
    // Reads the header: false, with why, when the picture may not be
    // decoded; otherwise sets the reader to decode it at its size in box.
    static bool admits(QImageReader &reader, const QByteArray &bytes, QSize box, QString *why);
};
