// The one file-name dialog of the program, for files to write and to read alike.
#pragma once

#include <QString>
#include <vector>

#include "pages/common/pages_layer.h"
#include "prompter.h"

inline constexpr int kMaxPathLength = 500;

// 1 with the chosen path in destination, or -1 (destination unchanged) when
// cancelled. Opens in the folder last chosen for the same default extension
// (kept in the profile), so each kind of file keeps its own folder.
int SaveFileDialog(QString& destination, const QString& title, const QString& initialName,
                   const std::vector<ui::FileFilter>& filters, const QString& defaultExtension);
