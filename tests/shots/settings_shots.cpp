#include "settings_shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <cstdio>
#include <functional>

#include "pages/adc/adc_page.h"
#include "pages/adc/adc_threshold_dialog.h"
#include "pages/clock/clock_page.h"
#include "pages/common/prompter.h"
#include "pages/mission/mission_page.h"
#include "pages/mission/threshold_dialog.h"
#include "pages/usermem/edit_user_memory.h"
#include "pages/usermem/edit_user_memory_detailed.h"
#include "shot_rig.h"
#include "support/image_fixtures.h"
#include "widgets/ctrl_id.h"
#include "widgets/round_slider.h"

namespace {

using kt43x::shots::PageRig;

QString outFolder;

void Save(QWidget& w, const QString& name) {
    w.show();
    QApplication::processEvents();
    const QString path = outFolder + "/" + name + ".png";
    w.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Shows each message as the program would and takes its picture under the next name.
class ShotPrompter final : public ui::Prompter {
public:
    ShotPrompter() { ui::setPrompter(this); }
    ~ShotPrompter() override { ui::setPrompter(nullptr); }

    QMessageBox::StandardButton message(QWidget*, const QString& text, const QString& caption,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) override {
        QMessageBox box(icon, caption, text, buttons);
        if (!names.empty()) {
            Save(box, names.front());
            names.erase(names.begin());
        }
        return answer;
    }
    std::optional<QString> fileName(const ui::FileRequest&) override { return std::nullopt; }
    std::vector<QString> openFileNames(const ui::FileRequest&) override { return {}; }
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
    int runDialog(QDialog& dialog) override {
        return dialogAnswer ? dialogAnswer(dialog) : QDialog::Rejected;
    }

    std::vector<QString> names;
    QMessageBox::StandardButton answer = QMessageBox::No;
    std::function<int(QDialog&)> dialogAnswer;
};

template <typename Page>
void start(Page& page, int ticks) {
    page.OnInitDialog();
    page.setEnabled(true);
    page.Activate();
    for (int i = 0; i < ticks; ++i) page.OnTimer();
    page.resize(579, 434);
}

void clockOn2026() {
    kt43x::DeviceMemoryImage image{};
    // 2026-12-25, a Friday, 13:05:09; alarm 12:45:30 when minutes and seconds match.
    const std::uint8_t registers[] = {0x09, 0x05, 0x13, 0x05, 0x25, 0x12, 0x26, 0x30, 0x45, 0x92, 0x83};
    std::copy(std::begin(registers), std::end(registers), image.begin());
    PageRig rig(image, kt43x::RecorderModel::KT430);
    CPageOneDialog page(rig.context);
    start(page, 5);
    Save(page, "date-time-2026-12-25");
}

void adcDialogAtThePagesThresholds() {
    kt43x::DeviceMemoryImage image = kt43x::test::kt431_mission_image();
    const std::uint8_t analog[11] = {125, 201, 38, 50, 150, 0, 255, 63, 188, 0x70, 0x20 | 0x04};
    std::copy_n(analog, 11, image.begin() + kt43x::reg::kAnalogReading1);
    image[kt43x::reg::kStatus] = 0;  // no mission, so the thresholds may be set
    PageRig rig(image, kt43x::RecorderModel::KT431);
    CPageTenDialog page(rig.context);
    start(page, 15);
    Save(page, "adc-page-before-edit");
    ShotPrompter prompter;
    prompter.names = {"adc-low-above-high-warning"};
    prompter.dialogAnswer = [](QDialog& d) {
        auto& dialog = dynamic_cast<CAdcThresholdDlg&>(d);
        Save(dialog, "adc-threshold-dialog-opens-at-page");
        dialog.Slider(1)->setValue(200);  // channel 1 low above its high
        dialog.accept();
        dialog.reject();
        return dialog.result();
    };
    ui::findCtrl<QAbstractButton>(&page, kt43x::adc_ctrl::kEditThresholds)->click();
}

void refusals() {
    {
        ShotPrompter prompter;
        prompter.names = {"threshold-out-of-range"};
        CThresholdTempDlg dialog;
        ui::findCtrl<QLineEdit>(&dialog, 1001)->setText("200");
        dialog.OnSet();
    }
    PageRig rig(kt43x::test::kt430_mission_image(), kt43x::RecorderModel::KT430);
    CPageFiveDialog page(rig.context);
    start(page, 15);
    rig.link.transport.route_to(kt43x::DataSource::Kind::ImageFile);
    ShotPrompter prompter;
    prompter.names = {"image-file-start-now-refused"};
    page.OnStartNow();
    rig.link.transport.route_to(kt43x::DataSource::Kind::BuiltinImage);
    prompter.names = {"builtin-image-set-threshold-refused"};
    ui::findCtrl<QAbstractButton>(&page, kt43x::mission_ctrl::kSetHigh)->click();
}

void userMemoryEditorChoice() {
    PageRig rig(kt43x::test::kt430_mission_image(), kt43x::RecorderModel::KT430);
    {
        CEditUserMemory text(rig.link.queue);
        for (int i = 0; i < 10; ++i) text.OnTimer();
        text.show();
        text.activateWindow();
        ui::findCtrl<QWidget>(&text, kt43x::usermem_ctrl::kOtherEditor)->setFocus();
        Save(text, "edit-user-memory-edit-as-bytes");
        ShotPrompter prompter;
        prompter.names = {"edit-user-memory-saved"};
        ui::findCtrl<QAbstractButton>(&text, kt43x::usermem_ctrl::kSave)->click();
        for (int i = 0; i < 60 && text.ReadRequested(); ++i) text.OnTimer();
    }
    CEditUserMemoryDetailed detailed(rig.link.queue);
    for (int i = 0; i < 10; ++i) detailed.OnTimer();
    Save(detailed, "edit-user-memory-detailed-edit-as-text");
}

}  // namespace

void takeSettingsShots(const QString& outDir) {
    outFolder = outDir;
    clockOn2026();
    adcDialogAtThePagesThresholds();
    refusals();
    userMemoryEditorChoice();
}
