/*
 * Applies pulled team changes, in order, to an in-memory map of items keyed by item. Each item
 * keeps its name, settings, readings, reading ids and exclusions. A set of deleted keys stops
 * later changes from bringing an item back. apply() reports what it touched: the changed, cleared
 * and deleted items, the exclusions per item, and messages for changes it skipped. item() looks
 * one item up and returns a shared empty Item for an unknown key.
 */
#include "teamitems.h"

#include <cmath>

TeamItems::Applied TeamItems::apply(const TeamChanges &changes)
{
    Applied applied;
    for (const TeamChange &change : changes) {
        // Once a key is deleted, every later change to it is ignored, including a new Create with
        // the same key.
        if (m_deleted.contains(change.item))
            continue;
        if (change.kind == StoreChange::Create) {
            if (m_items.contains(change.item))
                continue; // sent again after a lost answer
            m_items.insert(change.item, Item{change.inspector, change.text, change.type, {}, {}, {}, {}});
            applied.changed.insert(change.item);
            continue;
        }
        auto it = m_items.find(change.item);
        if (it == m_items.end()) {
            applied.skipped << QStringLiteral("change %1 of an unknown item %2 skipped").arg(change.seq).arg(change.item);
            continue;
        }
        switch (change.kind) {
        case StoreChange::Rename:
            it->name = change.text;
            break;
        case StoreChange::Settings:
            it->settings = change.text;
            break;
        // The item is taken out of this batch's other result sets, so the caller sees it only as
        // deleted.
        case StoreChange::Delete:
            m_items.erase(it);
            m_deleted.insert(change.item);
            applied.changed.remove(change.item);
            applied.cleared.remove(change.item);
            applied.exclusions.remove(change.item);
            applied.deleted.insert(change.item);
            continue;
        case StoreChange::Clear:
            it->readings.clear();
            it->readingIds.clear();
            it->excluded.clear();
            applied.cleared.insert(change.item);
            applied.exclusions.remove(change.item);
            break;
        case StoreChange::Exclusion: {
            // Rows of older versions name the reading by its place.
            const qint64 reading = change.readingId ? change.readingId : it->readingIds.value(change.type, 0);
            if (!reading || !it->readingIds.contains(reading)) {
                applied.skipped << QStringLiteral("exclusion %1 of a reading item %2 does not have skipped")
                                       .arg(change.seq)
                                       .arg(change.item);
                continue;
            }
            // An empty text lifts the exclusion; any other text is kept as the reason.
            if (change.text.isEmpty())
                it->excluded.remove(reading);
            else
                it->excluded.insert(reading, change.text);
            applied.exclusions[change.item].insert(reading);
            break;
        }
        case StoreChange::Append:
            // A reading whose values are NaN or infinite is skipped rather than stored.
            if (!change.hasReading || !std::isfinite(change.reading.valueUm) || !std::isfinite(change.reading.valueMil)) {
                applied.skipped << QStringLiteral("reading %1 of item %2 is not a number, skipped")
                                       .arg(change.seq)
                                       .arg(change.item);
                continue;
            }
            it->readings.append(change.reading);
            // One of an older version, without its number, is known by the
            // server's.
            it->readingIds.append(change.readingId ? change.readingId : -change.seq);
            break;
        // Any other kind leaves both the item and the result unchanged.
        default:
            continue;
        }
        applied.changed.insert(change.item);
    }
    return applied;
}

const TeamItems::Item &TeamItems::item(const QString &gid) const
{
    // The empty Item is static, so a reference can still be returned for an unknown key.
    static const Item none;
    const auto it = m_items.constFind(gid);
    return it == m_items.constEnd() ? none : *it;
}
