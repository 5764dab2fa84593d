#pragma once

#include "inspection/inspectionsettings.h"

// The settings a new inspection area starts with when it follows the given
// one: the same requirements and job details, with its own area/location and
// notes left empty. An area with no requirements hands on nothing.
InspectionSettings nextAreaSettings(const InspectionSettings &previous);
