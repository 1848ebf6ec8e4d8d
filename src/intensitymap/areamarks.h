#pragma once

#include "feed/observedintensity.h"
#include "intensitymap/createshindoimage.h"

#include <vector>

// One mark per area of the observed intensities, in document order, its picture the area's
// intensity class (-1 without one); the areas of a prefecture that was not read to its end
// are left out.
std::vector<TShindListRec> AreaMarks(const TObservedIntensity& Intensity);
