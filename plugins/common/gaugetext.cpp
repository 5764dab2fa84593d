/*
 * Formats thickness values and basis names for the display: micrometres as whole numbers, mils
 * with two decimals, over-range marks padded to six characters, and basis names given one
 * spelling.
 */
#include "gaugetext.h"

QString GaugeText::um(double um)
{
    return QString::number(um, 'f', 0);
}

QString GaugeText::mil(double mil)
{
    return QString::number(mil, 'f', 2);
}

QString GaugeText::overRange(int overRange)
{
    return overRange < 0 ? QStringLiteral("   -OL") : QStringLiteral("    OL");
}

QString GaugeText::basis(const QString &sent)
{
    // A case-insensitive match returns the fixed spelling, so "nfe" becomes "NFe".
    for (const QString &spelled : {QStringLiteral("Fe"), QStringLiteral("NFe")}) {
        if (sent.compare(spelled, Qt::CaseInsensitive) == 0)
            return spelled;
    }
    return sent;
}
