/*
 * Fits the texts of a pulled change in place: each loses its direction controls and is cut to its
 * limit without splitting a surrogate pair. A settings change holds a JSON object whose string
 * fields are cut one by one before the object is written back, other texts are cut to the name
 * length, and fit returns one line per cut.
 */
#include "teamtexts.h"

#include "team/teamschema.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace TeamTexts {

namespace {
bool isDirectionControl(QChar c)
{
    const ushort u = c.unicode();
    return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

// Cuts the text to `length` characters, never in the middle of a surrogate
// pair; true when it was longer.
bool cut(QString &text, int length)
{
    // Controls are stripped before the length check, so the text may change even when false is
    // returned.
    text = withoutDirectionControls(text);
    if (text.size() <= length)
        return false;
    // Example: length 3 and two letters followed by a surrogate pair; index 2 holds the high
    // surrogate, so 2 units are kept.
    text.truncate(text.at(length - 1).isHighSurrogate() ? length - 1 : length);
    return true;
}

// Each text of the settings fitted; settings too long to be whole are
// dropped.
bool fitSettings(QString &settings)
{
    if (settings.isEmpty())
        return false;
    if (settings.size() > TeamSchema::settingsLength) {
        settings.clear();
        return true;
    }
    // Text that is not a JSON object yields an empty object, so nothing is cut and the settings
    // stay as they came.
    QJsonObject object = QJsonDocument::fromJson(settings.toUtf8()).object();
    bool cutAny = false;
    bool changed = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            continue;
        QString text = it.value().toString();
        const QString before = text;
        cutAny = cut(text, TeamSchema::settingsFieldLength) || cutAny;
        // Compared apart from cutAny because stripping controls alone also changes a field and
        // must be written back.
        if (text != before) {
            it.value() = text;
            changed = true;
        }
    }
    if (changed)
        settings = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return cutAny;
}
}

QString withoutDirectionControls(const QString &text)
{
    QString result = text;
    result.truncate(int(std::remove_if(result.begin(), result.end(), isDirectionControl) - result.begin()));
    return result;
}

QStringList fit(TeamChange &change)
{
    QStringList lines;
    auto fitText = [&](QString &text, const char *what) {
        if (cut(text, TeamSchema::nameLength))
            lines << QStringLiteral("the %1 of change %2 was cut to %3 characters")
                         .arg(QLatin1String(what))
                         .arg(change.seq)
                         .arg(TeamSchema::nameLength);
    };
    fitText(change.inspector, "inspector");
    if (change.kind == StoreChange::Settings) {
        if (fitSettings(change.text))
            lines << QStringLiteral("the settings of change %1 were cut to %2 characters a text")
                         .arg(change.seq)
                         .arg(TeamSchema::settingsFieldLength);
    } else {
        fitText(change.text, "text");
    }
    if (change.hasReading) {
        StoredReading &r = change.reading;
        for (QString *text : {&r.textUm, &r.textMil, &r.unit, &r.basis})
            fitText(*text, "reading's text");
    }
    return lines;
}

}
