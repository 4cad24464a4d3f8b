// Pictures of what the decoding shows: the KT431 alarm log with an
// excursion from the first sample and its save buttons, and a datalog whose
// start stamp is no date.
#pragma once

#include <QString>

void takeDecodingShots(const QString& outDir);
