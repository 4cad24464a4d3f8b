// The ADC thresholds page against kt43x-emu through the real serial
// transport: moving readings, thresholds set with the knobs, alarms that
// light during a mission and clear with "Clr Alarms" after it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <set>

#include "link/link_requests.h"
#include "pages/adc/adc_page.h"
#include "pages/adc/adc_threshold_dialog.h"
#include "support/dialog_keys.h"
#include "support/emulator_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"
#include "widgets/round_slider.h"

namespace kt43x {
namespace {

struct EmulatedAdc : test::EmulatedPageRig<CPageTenDialog> {
    // Ten emulated minutes a second; channel 1 swings 0.4 to 1.6 V once a real second.
    EmulatedAdc()
        : EmulatedPageRig({KT43X_EMU, "--model", "KT431", "--speed", "600", "--baud", "9600", "--adc1",
                           "sine:1.0:0.6:10:0", "--channels", "temp,adc1"},
                          RecorderModel::KT431) {}
    QString reading() {
        for (auto* label : page->findChildren<QLabel*>())
            if (label->accessibleName() == "Channel 1 ADC") return label->text();
        return {};
    }
    QString field(int id) { return ui::findCtrl<QLineEdit>(page.get(), id)->text(); }
    bool lit(int id) { return ui::findCtrl<CLampCtrl>(page.get(), id)->GetStateColumn() == lamp::kLit; }
    void click(int id) { ui::findCtrl<QPushButton>(page.get(), id)->click(); }
};

using test::press;

TEST(AdcOverSerial, ReadingsMoveKnobsSetThresholdsAlarmsLightAndClear) {
    EmulatedAdc m;
    ASSERT_NE(m.page, nullptr);
    std::set<QString> readings;
    ASSERT_TRUE(m.tickUntil([&] {
        if (!m.reading().isEmpty()) readings.insert(m.reading());
        return readings.size() >= 3;
    })) << "the readings did not move";

    // Channel 1: Hi 1.200 V, Lo 0.800 V, by keyboard from the recorder's 2.040 V and 0.000 V.
    m.prompter.dialogAnswers = {[](QDialog& d) {
        auto& dialog = dynamic_cast<CAdcThresholdDlg&>(d);
        EXPECT_EQ(dialog.Slider(0)->value(), 255);
        EXPECT_EQ(dialog.Slider(1)->value(), 0);
        press(dialog.Slider(0), Qt::Key_PageUp, 10);
        press(dialog.Slider(0), Qt::Key_Left, 5);
        press(dialog.Slider(1), Qt::Key_PageDown, 10);
        dialog.accept();
        return dialog.result();
    }};
    m.click(adc_ctrl::kEditThresholds);
    ASSERT_TRUE(m.tickUntil([&] { return m.field(1001) == "1.200 V" && m.field(1002) == "0.800 V"; }))
        << m.field(1001).toStdString() << " " << m.field(1002).toStdString();

    queue_begin_mission(m.link->queue, 1);
    ASSERT_TRUE(m.tickUntil([&] { return m.lit(1102) && m.lit(1052); })) << "no alarms in the mission";
    m.prompter.messageAnswers = {QMessageBox::Ok};
    m.click(adc_ctrl::kClearAlarms);
    ASSERT_EQ(m.prompter.messages.size(), 1u);
    EXPECT_EQ(m.prompter.messages[0].caption, "Clear Alarms");

    queue_status_register(m.link->queue, 0x00);  // the mission ends
    ASSERT_TRUE(m.tickUntil([&] { return !m.page->Thresholds().mission_running(); }));
    m.click(adc_ctrl::kClearAlarms);
    EXPECT_TRUE(m.tickUntil([&] { return !m.lit(1102) && !m.lit(1052); })) << "Clr Alarms did not clear";
    EXPECT_EQ(m.prompter.messages.size(), 1u);
    EXPECT_EQ(m.prompter.unexpected, 0);
}

}  // namespace
}  // namespace kt43x
