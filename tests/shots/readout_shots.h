// Pictures of the read-outs after a unit, channel or source change, the
// threshold lines of an analog channel, and the histogram's axis, whole and
// fitted to its data, over the default images.
#pragma once

#include <QString>

void takeReadoutShots(const QString& outDir);
