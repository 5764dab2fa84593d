#pragma once

#include "inspection/inspectionstatistics.h"

#include <QString>

// How many readings a rule set asks for on an inspection area of a given
// size, and how far the readings taken so far go towards it.
struct SamplingPlan
{
    int readings = 0;     // readings asked for; 0 when there is no plan
    int areas = 0;        // SSPC-PA 2: areas of 10 m² (100 ft²) to measure, 5 spots each
    int spotSize = 0;     // SSPC-PA 2: readings per spot
    bool entered = false; // the count is the one the inspector entered over the table's
    int table = 0;        // ISO 19840: the count its table asks for the area size

    static constexpr int spotsPerArea = InspectionStatistics::spotsPerArea;

    bool isActive() const { return readings > 0; }

    // The plan of the settings, from their area size in the unit it was
    // entered in; none without an area size, or for a rule set with no plan.
    static SamplingPlan of(const InspectionSettings &settings);
    // The count the ISO 19840 table asks for the area size of the settings,
    // with or without requirements; 0 without an area size or for another
    // rule set.
    static int tableReadings(const InspectionSettings &settings);

    // "18 of 30 readings", and for SSPC-PA 2 also "3 of 5 spots in area 2 of 4".
    QString progressText(int readingsTaken, int completeSpots) const;
    // What is still to be measured, e.g. "12 readings, 4 spots"; empty when
    // the plan is met.
    QString missingText(int readingsTaken, int completeSpots) const;
    bool isMet(int readingsTaken, int completeSpots) const;
};
