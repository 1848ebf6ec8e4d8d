#pragma once

#include "feed/jmarec.h"
#include "intensitymap/createshindoimage.h"

#include <QImage>

// The map a report is shown with elsewhere (a notification, the clipboard): the region of
// interest of its composed map. A report of observed intensities shows the marks of their
// areas and its epicentre, and has no map without marks; an epicentre report shows its
// epicentre alone; the other kinds (distant quakes, changed epicentres, the rest) have none.
// Null when there is no map; throws what the composer throws.
QImage BestImageOf(TCreateShindoImage& Composer, const TJmaRec& Rec);
