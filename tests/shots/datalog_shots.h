// Pictures of the datalog pages over the default images, with the cursor
// placed, and of a printed datalog report with HACCP fields.
#pragma once

#include <QString>

void takeDatalogShots(const QString& outDir);
