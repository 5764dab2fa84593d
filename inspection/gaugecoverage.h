#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A verification of a gauge as the coverage rule sees it: when, which gauge,
// whether it passed, and what was found ("250 µm foil read 280 µm").
struct CheckRecord
{
    QString gauge;
    QDateTime time;
    bool passed = false;
    QString description;
    qint64 stated = -1; // the standard's thickness in steps of Thickness; -1 when not known
};

// A reading as the coverage rule sees it: its order number in the store,
// when and with which gauge it was taken (empty when that is not known).
struct ReadingRecord
{
    qint64 seq = 0;
    QDateTime time;
    QString gauge;
};

// Whether the checks of a gauge vouch for a reading. Checks count per
// gauge, across items. A reading is covered from a passed check up to the
// next check of its gauge; a failed check makes suspect every reading of its
// gauge since the check before it, so a passed check that follows a failed
// one covers only the readings after it. A check at the very time of a
// reading counts as taken after it. A reading of no known gauge is never
// covered.
enum class Coverage { NotCovered, Covered, Suspect };

struct ReadingCoverage
{
    Coverage state = Coverage::NotCovered;
    bool checkedBefore = false; // the gauge's last check before the reading passed
    bool checkedAfter = false;  // its next check after the reading passed
    int failedCheck = -1;       // for a suspect reading, the index of the failed check
};

// The coverage of each reading, by its order number.
QHash<qint64, ReadingCoverage> coverageOf(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings);

// The coverage of an item's readings: those that count, excluded ones left
// out. Without any check there is nothing to judge, and it says nothing.
// With checks, it is covered when a passed check of each gauge precedes the
// gauge's first reading and another follows its last; it is NOT VALID while
// a failed check leaves any of its readings suspect. With an NDFT, as
// ISO 19840 asks, a passed check is a set of them: on the uncoated substrate
// (a standard of 0), on a standard at or above the NDFT and on one below
// it; before the first reading, those since the gauge's last failed check,
// after the last, those up to its next failed check.
struct ItemCoverage
{
    bool kept = false; // any check was given: without one, nothing is judged
    bool checkedBefore = true;
    bool checkedAfter = true;
    // With an NDFT: the standards no passed check was taken on, before the
    // first reading and after the last, e.g. "a standard below the NDFT".
    QStringList missingBefore;
    QStringList missingAfter;
    QList<qint64> suspect; // in the order of the readings given
    // The earliest failed check that leaves readings suspect; none when no
    // reading is.
    CheckRecord failedCheck;

    // `ndft` in steps of Thickness; 0 for none.
    static ItemCoverage of(const QList<CheckRecord> &checks, const QList<ReadingRecord> &readings,
                           qint64 ndft = 0);

    bool isValid() const { return suspect.isEmpty(); }
    bool isCovered() const { return kept && isValid() && checkedBefore && checkedAfter; }
    // "NOT VALID — gauge verification failed at 14:05 (250 µm foil read
    // 280 µm)"; empty while no reading is suspect.
    QString verdictText() const;
    // The missing checks, "No passed gauge check before the first reading.",
    // "Before the first reading, no passed check on the uncoated substrate.";
    // empty when the readings are covered.
    QString note() const;
};
