#pragma once

#include "team/teamchange.h"

#include <QStringList>

// The texts of a change pulled from the team store, made fit to show: each
// no longer than the server takes (a row written past its limits is cut),
// and without the controls of the text direction, which would turn the
// text around it in the window.
namespace TeamTexts {
// Fits the change's texts; a line for each text that was cut.
QStringList fit(TeamChange &change);
// The text without direction controls.
QString withoutDirectionControls(const QString &text);
}
