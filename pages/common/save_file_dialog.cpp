#include "save_file_dialog.h"

#include <QDir>
#include <QFileInfo>

#include "pages/common/profile_settings.h"

namespace {

// One folder per kind of file, the kind being its default extension.
QString folderKey(const QString& defaultExtension) {
    return "Folders/" + (defaultExtension.isEmpty() ? QStringLiteral("other") : defaultExtension.toLower());
}

}  // namespace

int SaveFileDialog(QString& destination, const QString& title, const QString& initialName,
                   const std::vector<ui::FileFilter>& filters, const QString& defaultExtension) {
    QString folder = ui::profileSettings().value(folderKey(defaultExtension)).toString();
    // A folder removed since opens the working folder, as the first time.
    if (!folder.isEmpty() && !QDir(folder).exists()) folder.clear();
    const auto path = ui::prompter().fileName({title, initialName, filters, defaultExtension, folder});
    // A path the callers cannot hold counts as a failed dialog.
    if (!path || path->isEmpty() || path->size() >= kMaxPathLength) return -1;
    QString chosen = *path;
    if (QFileInfo(chosen).suffix().isEmpty() && !defaultExtension.isEmpty()) chosen += "." + defaultExtension;
    destination = chosen;
    ui::profileSettings().setValue(folderKey(defaultExtension), QFileInfo(chosen).absolutePath());
    return 1;
}
