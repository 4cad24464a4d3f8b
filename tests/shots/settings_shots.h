// Pictures of the pages that change the recorder: the calendar on a date of
// this century, the ADC dialog opening at the page's thresholds, the
// messages that refuse a write, and the way between the user memory editors.
#pragma once

#include <QString>

void takeSettingsShots(const QString& outDir);
