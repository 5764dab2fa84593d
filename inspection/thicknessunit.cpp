/*
 * Unit helpers keyed on the gauge's unit name: exactly "um" means micrometres, and every other
 * name means mils.
 */
#include "thicknessunit.h"

bool isMicrometres(const QString &unit)
{
    return unit == QLatin1String("um");
}

int decimalsFor(const QString &unit)
{
    return isMicrometres(unit) ? 1 : 2;
}

double fromMicrometres(double um, const QString &unit)
{
    return isMicrometres(unit) ? um : um / umPerMil;
}
