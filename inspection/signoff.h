#pragma once

#include <QString>

// A name and a date under which a report is signed by hand.
struct SignOff
{
    QString name;
    QString date;

    bool isEmpty() const { return name.isEmpty() && date.isEmpty(); }
    bool operator==(const SignOff &other) const { return name == other.name && date == other.date; }
    bool operator!=(const SignOff &other) const { return !(*this == other); }
};
