#include "save_file_dialog.h"

#include <QFileInfo>

int SaveFileDialog(QString& destination, const QString& title, const QString& initialName,
                   const std::vector<ui::FileFilter>& filters, const QString& defaultExtension) {
    const auto path = ui::prompter().fileName({title, initialName, filters, defaultExtension});
    // A path the callers cannot hold counts as a failed dialog.
    if (!path || path->isEmpty() || path->size() >= kMaxPathLength) return -1;
    QString chosen = *path;
    if (QFileInfo(chosen).suffix().isEmpty() && !defaultExtension.isEmpty()) chosen += "." + defaultExtension;
    destination = chosen;
    return 1;
}
