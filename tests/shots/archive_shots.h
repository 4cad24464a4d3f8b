// Pictures of the Archive window over a few archived missions, of its status
// line for a file that is not an archive, of the main window showing an
// archived reading, and of the comparison window over three missions.
#pragma once

#include <QString>

void takeArchiveShots(const QString& outDir);
