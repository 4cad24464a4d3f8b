#include "shell_shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "app/program_folder.h"
#include "pages/common/page_help.h"
#include "shot_rig.h"
#include "support/scripted_prompter.h"
#include "widgets/ctrl_id.h"

namespace {

using kt43x::shots::SavePicture;

std::function<int(QDialog&)> chooseImageFile(const QString& file) {
    return [file](QDialog& d) {
        ui::findCtrl<QRadioButton>(&d, 1085)->setChecked(true);
        ui::findCtrl<QLineEdit>(&d, 1086)->setText(file);
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
}

}  // namespace

void takeShellShots(const QString& outDir) {
    {
        kt43x::shots::MainWindowRig rig;
        CKT43xDlg& window = rig.window;
        SavePicture(window, outDir + "/source-kt430-image.png");
        const QString kt431 = QString::fromStdString(defaultImageFile("KT431.img"));
        const QString kt430 = QString::fromStdString(defaultImageFile("KT430.img"));
        rig.prompter.dialogAnswers = {chooseImageFile(kt431)};
        window.OnSelectSource();
        SavePicture(window, outDir + "/source-kt430-to-kt431-detecting.png");
        rig.detectAndRead();
        SavePicture(window, outDir + "/source-kt430-to-kt431.png");
        window.OnButton(main_ctrl::kAdcButton);
        for (int i = 0; i < 15; ++i) window.shownPage()->OnTimer();
        SavePicture(window, outDir + "/page-list-with-adc-page.png");
        rig.prompter.dialogAnswers = {chooseImageFile(kt430)};
        window.OnSelectSource();
        rig.detectAndRead();
        SavePicture(window, outDir + "/source-kt431-to-kt430.png");
    }
    {
        // Started as "kt43x KT431.img": no Select Interface dialog.
        kt43x::shots::MainWindowRig rig(kt43x::ParseStartArguments({defaultImageFile("KT431.img")}));
        SavePicture(rig.window, outDir + "/started-with-kt431-file.png");
        for (const auto& m : rig.prompter.messages) std::printf("start message: %s\n", qPrintable(m.text));
    }
    using ui::HelpTopic;
    const struct {
        HelpTopic topic;
        const char* name;
    } topics[] = {
        {HelpTopic::MissionControl, "help-mission-control"},
        {HelpTopic::DateTime, "help-date-time"},
        {HelpTopic::Histogram, "help-histogram"},
        {HelpTopic::AlarmLog, "help-alarm-log"},
        {HelpTopic::AdcThresholds, "help-adc-thresholds"},
        {HelpTopic::MemoryDump, "help-memory-dump"},
    };
    for (const auto& t : topics) {
        kt43x::test::ScriptedPrompter prompter;
        const QString path = outDir + "/" + t.name + ".png";
        prompter.dialogAnswers = {[path](QDialog& d) {
            SavePicture(d, path);
            return QDialog::Rejected;
        }};
        ui::ShowHelp(t.topic, nullptr);
        for (const auto& m : prompter.messages) std::printf("help message: %s\n", qPrintable(m.text));
    }
}
