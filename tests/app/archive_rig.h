// The shell's world with a mission archive: the default archive file in the
// rig's own data folder (XDG_DATA_HOME), KT43X_ARCHIVE unset, so the user's
// archive is never touched; filled with the archived fixture missions. And the
// wait for the window's answers from its archive thread.
#pragma once

#include <QItemSelection>

#include "app/archive_dialog.h"
#include "shell_rig.h"
#include "support/archive_missions.h"
#include "support/event_pump.h"
#include "support/scoped_env.h"

namespace kt43x::test {

struct ArchiveRig : ShellRig {
    ScopedEnv dataHome{"XDG_DATA_HOME", folder.path.string()};
    ScopedEnv archiveVariable{"KT43X_ARCHIVE", std::nullopt};
    std::string file = (folder.path / "kt43x" / "archive.sqlite").string();
    std::vector<archive::StoreResult> stored;  // one per archived_missions() entry

    explicit ArchiveRig(bool filled = true) {
        if (!filled) return;
        std::string why;
        auto results = fill_archive(file, archived_missions(), &why);
        if (results)
            stored = std::move(*results);
        else
            ADD_FAILURE() << why;
    }
};

// Pumps the event loop until every answer the Archive window asked its archive for is in.
inline bool settle(const CArchiveDlg& dialog) {
    return pump_until([&] { return !dialog.waiting(); });
}

// Selects the first rows of the Archive window's missions, as Ctrl-clicks would.
inline void selectFirstRows(CArchiveDlg& dialog, int rows) {
    QItemSelection selection;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = dialog.missions()->model()->index(row, 0);
        selection.select(index, index);
    }
    dialog.missions()->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace kt43x::test
