// A main window's world for tests: a private working folder (for the default
// images) and profile, a link on a test clock, and the scripted prompter.
#pragma once

#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <filesystem>

#include "app/main_window.h"
#include "app/select_interface_dialog.h"
#include "link/image_file.h"
#include "support/link_rig.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"

namespace kt43x::test {

// Clicks the control with that id inside the dialog, then reports the dialog's result.
inline std::function<int(QDialog&)> click(std::vector<int> ids) {
    return [ids](QDialog& dialog) {
        for (int id : ids) {
            auto* b = ui::findCtrl<QAbstractButton>(&dialog, id);
            EXPECT_NE(b, nullptr) << "no control " << id << " in " << dialog.windowTitle().toStdString();
            if (b) b->click();
        }
        return dialog.result();
    };
}

// The dialog numbers of the window's pages, in the order it made them.
inline std::vector<int> pageIds(const CKT43xDlg& window) {
    std::vector<int> ids;
    for (const auto& r : window.pages()) ids.push_back(r.dialogId);
    return ids;
}

inline std::function<int(QDialog&)> chooseKT430() { return click({1007, 1004}); }
inline std::function<int(QDialog&)> chooseKT431() { return click({1007, 1002}); }
inline std::function<int(QDialog&)> chooseCom(int port) { return click({1006, port == 1 ? 1010 : 1011}); }
inline std::function<int(QDialog&)> cancelInterface() { return click({2}); }

// Fills the Select Source dialog and presses OK, then Cancel if it is still open.
inline std::function<int(QDialog&)> selectSource(bool imageFile, const QString& file, bool autoPoll) {
    return [=](QDialog& dialog) {
        ui::findCtrl<QRadioButton>(&dialog, imageFile ? 1085 : 1084)->setChecked(true);
        ui::findCtrl<QLineEdit>(&dialog, 1086)->setText(file);
        ui::findCtrl<QCheckBox>(&dialog, 1091)->setChecked(autoPoll);
        ui::findCtrl<QPushButton>(&dialog, 1)->click();
        if (dialog.result() != QDialog::Accepted) ui::findCtrl<QPushButton>(&dialog, 2)->click();
        return dialog.result();
    };
}

struct ShellRig : ManualLinkRig {
    TempFolder folder;
    std::filesystem::path previous_cwd = std::filesystem::current_path();
    ScriptedPrompter prompter;

    ShellRig() {
        std::filesystem::current_path(folder.path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(folder.path.string()));
    }
    ~ShellRig() { std::filesystem::current_path(previous_cwd); }

    void writeImage(const std::string& name, const DeviceMemoryImage& image) {
        ASSERT_EQ(save_image_file((folder.path / name).string(), image), 0);
    }
    void setProfile(const QString& key, const QVariant& value) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "kt43x", "kt43x")
            .setValue("Settings/" + key, value);
    }
    QVariant profileValue(const QString& key) {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, "kt43x", "kt43x")
            .value("Settings/" + key);
    }
    // Ticks the start-up timer until the pages are built (or a bound runs out).
    static void detect(CKT43xDlg& window) {
        for (int i = 0; i < 20 && window.pollTimer().isActive(); ++i) window.OnPollTimer();
    }
};

}  // namespace kt43x::test
