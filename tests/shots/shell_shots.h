// Pictures of the window after Select Source changes the model, of the window
// started with an image file, of the page list while the ADC page is shown,
// and of every help dialog.
#pragma once

#include <QString>

void takeShellShots(const QString& outDir);
