// Pictures of the window after Select Source changes the model, of the page
// list while the ADC page is shown, and of every help dialog.
#pragma once

#include <QString>

void takeShellShots(const QString& outDir);
