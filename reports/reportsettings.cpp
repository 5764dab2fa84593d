/*
 * Reads, writes and merges the report settings, which travel as one JSON object: the sign-offs are
 * nested objects of name and date, and the logo is base64 PNG data. A logo is checked as a picture
 * both when it is chosen and when it is read back. forJob lays a job's own fields over these
 * settings, and newJob copies the settings into a new job. load caps the bytes it reads, fromJson
 * gives an empty field for each missing key, and save writes the whole text or reports failure.
 */
#include "reportsettings.h"

#include "reports/exportfile.h"
#include "reports/picturereader.h"
#include "store/privatefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStandardPaths>

namespace {
// Large enough to print sharp at the header's height, small enough to keep
// the settings file and every report small.
const QSize logoBox(1200, 400);
// A logo file larger than this is no logo.
const qint64 maxLogoFileSize = 32 * 1024 * 1024;

QJsonObject signOffObject(const SignOff &signOff)
{
    return QJsonObject{{QStringLiteral("name"), signOff.name}, {QStringLiteral("date"), signOff.date}};
}

SignOff signOffFrom(const QJsonValue &value)
{
    // A value that is no object, or a missing key, gives an empty name and date.
    const QJsonObject object = value.toObject();
    return SignOff{object.value(QLatin1String("name")).toString(), object.value(QLatin1String("date")).toString()};
}

// Drawn by the image plug-in for SVG at the size the logo is kept at.
QImage renderSvg(const QString &file)
{
    QImageReader reader(file, "svg");
    const QSize size = reader.size();
    // A file the SVG reader cannot size, or cannot read at all, gives a null image, which readLogo
    // reports as unreadable.
    if (size.isEmpty())
        return QImage();
    // The drawing is scaled up or down to fit the box: a 300×100 drawing becomes 1200×400, and a
    // 100×400 one stays 100×400.
    reader.setScaledSize(size.scaled(logoBox, Qt::KeepAspectRatio));
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}

bool ReportSettings::isEmpty() const
{
    // Compared with a default-constructed value, so every field that operator== compares counts,
    // the logo bytes included.
    return *this == ReportSettings();
}

bool ReportSettings::operator==(const ReportSettings &other) const
{
    return company == other.company && address == other.address && logo == other.logo && title == other.title
           && reference == other.reference && client == other.client && reportNumber == other.reportNumber
           && inspectedBy == other.inspectedBy
           && reviewedBy == other.reviewedBy;
}

JobRecord ReportSettings::newJob(const QString &name) const
{
    JobRecord job;
    job.name = name;
    job.client = client;
    job.reportNumber = reportNumber;
    job.procedure = reference;
    job.inspectedBy = inspectedBy;
    job.reviewedBy = reviewedBy;
    return job;
}

ReportSettings ReportSettings::forJob(const JobRecord &job) const
{
    // An empty own value leaves the general one: a job with client "X" and no report number keeps
    // client "X" and takes these settings' report number.
    const auto either = [](const auto &own, const auto &general) { return own.isEmpty() ? general : own; };
    // Company, address, logo and title always come from these settings unchanged.
    ReportSettings settings = *this;
    settings.client = either(job.client, client);
    settings.reportNumber = either(job.reportNumber, reportNumber);
    settings.reference = either(job.procedure, reference);
    settings.inspectedBy = either(job.inspectedBy, inspectedBy);
    settings.reviewedBy = either(job.reviewedBy, reviewedBy);
    return settings;
}

QByteArray ReportSettings::toJson() const
{
    QJsonObject object{{QStringLiteral("company"), company},
                       {QStringLiteral("address"), address},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("reference"), reference},
                       {QStringLiteral("client"), client},
                       {QStringLiteral("reportNumber"), reportNumber},
                       {QStringLiteral("inspectedBy"), signOffObject(inspectedBy)},
                       {QStringLiteral("reviewedBy"), signOffObject(reviewedBy)}};
    // With no logo the key is left out; fromJson then reads an empty string, which decodes to no
    // data.
    if (!logo.isEmpty())
        object.insert(QStringLiteral("logo"), QString::fromLatin1(logo.toBase64()));
    return QJsonDocument(object).toJson();
}

ReportSettings ReportSettings::fromJson(const QByteArray &json)
{
    ReportSettings settings;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    // Broken text, or a top-level array, gives the defaults.
    if (!document.isObject())
        return settings;
    const QJsonObject object = document.object();
    settings.company = object.value(QLatin1String("company")).toString();
    settings.address = object.value(QLatin1String("address")).toString();
    settings.title = object.value(QLatin1String("title")).toString();
    settings.reference = object.value(QLatin1String("reference")).toString();
    settings.client = object.value(QLatin1String("client")).toString();
    settings.reportNumber = object.value(QLatin1String("reportNumber")).toString();
    settings.inspectedBy = signOffFrom(object.value(QLatin1String("inspectedBy")));
    settings.reviewedBy = signOffFrom(object.value(QLatin1String("reviewedBy")));
    const QByteArray logo = QByteArray::fromBase64(object.value(QLatin1String("logo")).toString().toLatin1());
    // A logo that no longer reads as a picture is dropped, not drawn broken.
    if (!PictureReader::fromData(logo, logoBox).isNull())
        settings.logo = logo;
    return settings;
}

QString ReportSettings::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/merido/report-settings.json");
}

ReportSettings ReportSettings::load(const QString &file)
{
    QFile in(file);
    // A folder of that name, or a file that cannot be opened, gives the defaults.
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly))
        return ReportSettings();
    // At most twice the logo file cap is read; a longer file is cut short, and its truncated JSON
    // then parses to the defaults.
    return fromJson(in.read(maxLogoFileSize * 2));
}

bool ReportSettings::save(const QString &file, QString *error) const
{
    PrivateFile::prepare(file);
    const QByteArray json = toJson();
    // Success needs every byte of the JSON to be written.
    if (ExportFile::save(file, [&json](QIODevice *device) { return device->write(json) == json.size(); }))
        return true;
    *error = tr("The report settings could not be saved to %1.").arg(QDir::toNativeSeparators(file));
    return false;
}

QByteArray ReportSettings::readLogo(const QString &file, QString *error)
{
    const QFileInfo info(file);
    QImage image;
    QString why;
    // A missing file, a folder, or a file over the size cap is never read and falls through to the
    // error below.
    if (info.isFile() && info.size() <= maxLogoFileSize) {
        // SVG is chosen by the suffix alone; any other file passes only when the reader names its
        // format png or jpeg, so GIF and the rest are refused.
        if (info.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
            image = renderSvg(file);
        } else {
            const QByteArray format = QImageReader(file).format();
            if (format == "png" || format == "jpeg")
                image = PictureReader::read(file, logoBox, &why);
        }
    }
    // why stays empty unless the picture reader gave a reason, and the message then names the
    // accepted kinds instead.
    if (image.isNull()) {
        *error = tr("The logo cannot be read: %1\n%2")
                     .arg(QDir::toNativeSeparators(file), why.isEmpty() ? tr("Choose a PNG, JPEG or SVG picture.") : why);
        return QByteArray();
    }
    // Whatever the source format, the result is PNG, the form in which the logo field is kept.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage ReportSettings::logoImage() const
{
    return PictureReader::fromData(logo, logoBox);
}
