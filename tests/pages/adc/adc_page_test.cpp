// The ADC thresholds page and its dialog through their controls, against a
// KT431 behind the port.
#include "pages/adc/adc_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "adc_rig.h"
#include "app/main_window_ids.h"
#include "app/output_window.h"
#include "app/page_table.h"
#include "app/shell_rig.h"
#include "pages/adc/adc_threshold_dialog.h"
#include "pages/common/page_ids.h"
#include "pages/common/trace.h"
#include "support/dialog_keys.h"
#include "support/page_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/icon_button.h"
#include "widgets/lamp_ctrl.h"
#include "widgets/round_slider.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;
using Positions = std::array<int, 6>;

// Drives the ADC page by timer ticks and button clicks and compares the frames sent to the port
// with what the controls show. A test usually ticks once, runs a cycle until a poll is shown, then
// drains the queue so that later frames belong to the button under test. Dialogs and message boxes
// are answered from lists filled before the click that opens them. Knobs, fields and lamps share
// one order: high then low for channels 1 to 3, while the recorder's memory holds each low before
// its high.
struct PageRig : test::PageRig<CPageTenDialog> {
    int polls = 0;

    explicit PageRig(std::uint8_t status = 0x00)
        : test::PageRig<CPageTenDialog>(test::adc_image(status), RecorderModel::KT431) {
        // The trace line STATUS_DONE marks a finished poll, and counting it tells cycle() when to
        // stop. The sink is in place before the page opens, so no poll can go uncounted.
        ui::setTraceSink([this](const QString& line) { polls += line == "STATUS_DONE"; });
        open();
    }
    // The sink's lambda holds this rig's address, so it has to be removed before the rig is gone.
    ~PageRig() { ui::setTraceSink(nullptr); }
    // Ticks until the page has shown one more poll; the frames sent meanwhile.
    Frames cycle() {
        port.frames.clear();
        const int before = polls;
        // The limit of 20 ticks ends the loop when no poll comes, which the hidden page test
        // depends on.
        for (int i = 0; i < 20 && polls == before; ++i) page->OnTimer();
        return port.frames;
    }
    QString field(int id) { return ctrl<QLineEdit>(id)->text(); }
    int lamp(int id) { return ctrl<CLampCtrl>(id)->GetStateColumn(); }
    // Opens the dialog, notes where its knobs start, moves them as given and answers.
    void editThresholds(Positions* opened, std::function<void(CAdcThresholdDlg&)> turn, bool ok) {
        // The answer runs when the click below opens the dialog. It copies the pointer and the
        // turn function, so what opened points to must still exist then.
        prompter.dialogAnswers.push_back([=](QDialog& d) -> int {
            auto& dialog = dynamic_cast<CAdcThresholdDlg&>(d);
            // The positions are noted before turn moves anything, so they show what the page
            // handed to the dialog.
            for (int i = 0; i < 6; ++i) (*opened)[i] = dialog.Slider(i)->value();
            turn(dialog);
            if (!ok) return QDialog::Rejected;
            // Pressing the dialog's own button, control 1, goes through its check for crossed
            // thresholds, which calling accept() directly might pass by. If the dialog stays open,
            // its result is not Accepted.
            ui::findCtrl<QPushButton>(&dialog, 1)->click();
            return dialog.result();
        });
        click(adc_ctrl::kEditThresholds);
    }
};

using test::press;

// The first tick after opening queues nothing and leaves the lamps dark. The cycle after it reads
// the two pages at 0x00 and 0x20, and the fields and lamps are filled from them.
TEST(AdcPage, FirstActiveTickIsSkippedThenItPollsAndShows) {
    PageRig rig;
    rig.page->OnTimer();
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    for (int id : adc_ctrl::kLamps) EXPECT_EQ(rig.lamp(id), lamp::kDark) << id;
    EXPECT_EQ(rig.cycle(), (Frames{"33 00 00", "33 00 20"}));
    EXPECT_EQ(rig.drain(), (Frames{"55"}));  // no mission: a new reading after each poll
    // High comes first in each pair although memory holds the low first. Channel 1 has 10 and 20
    // there, at 0.008 V a step, so its fields read 0.160 V and then 0.080 V.
    const char* const fields[] = {"0.160 V", "0.080 V", "0.320 V", "0.240 V", "0.480 V", "0.400 V"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.field(adc_ctrl::kThresholds[i]), fields[i]) << i;
    // The alarm byte is 0x34: 0x20 lights channel 1 high, 0x10 channel 2 low and 0x04 channel 3
    // low.
    const int lamps[] = {lamp::kLit, lamp::kDark, lamp::kDark, lamp::kLit, lamp::kDark, lamp::kLit};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.lamp(adc_ctrl::kLamps[i]), lamps[i]) << adc_ctrl::kLamps[i];
}

TEST(AdcPage, ReadingsAreShownLargeAndReadByScreenReaders) {
    PageRig rig;
    // The labels are collected once, before the first poll, so the later checks rely on the page
    // keeping these label objects and changing their text.
    const auto labels = rig.page->findChildren<QLabel*>();
    auto reading = [&](const QString& name) -> QLabel* {
        for (QLabel* l : labels)
            if (l->accessibleName() == name) return l;
        return nullptr;
    };
    ASSERT_NE(reading("Channel 1 ADC"), nullptr);
    EXPECT_TRUE(reading("Channel 1 ADC")->isHidden()) << "nothing before the first poll";
    rig.page->OnTimer();
    rig.cycle();
    const char* const texts[] = {"1.000 V", "2.040 V", "0.000 V"};
    for (int ch = 0; ch < 3; ++ch) {
        QLabel* label = reading(QString("Channel %1 ADC").arg(ch + 1));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->isHidden());
        // The text is taken through the accessibility interface, so this checks what a screen
        // reader is told as the value. Codes 125, 255 and 0 give 1.000, 2.040 and 0.000 V.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Value), texts[ch]);
        EXPECT_EQ(label->font().pixelSize(), 38);
    }
    // The threshold fields and lamps tell what they are.
    EXPECT_EQ(ui::findCtrl(rig.page.get(), 1004)->accessibleName(), "Channel 2 Lo Threshold");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(ui::findCtrl(rig.page.get(), 1102))->text(QAccessible::Name),
        "Channel 1 Hi Alarm");
}

// The six writes follow the knob order, high before low in each channel, so the register addresses
// run 24, 23, 26, 25, 28, 27.
TEST(AdcPage, TheKnobsAreWrittenInRegisterOrder) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    // The poll leaves a convert command in the queue. Sending it now keeps its frame 55 out of the
    // writes compared below.
    rig.drain();
    Positions opened{};
    // Channel 1 ends with low 255 above high 220, so the dialog asks before it accepts, and Yes
    // lets the values through.
    rig.prompter.messageAnswers = {QMessageBox::Yes};
    rig.editThresholds(
        &opened,
        [](CAdcThresholdDlg& d) {
            // Page Down raises a knob by 10, so 20 presses take it from 20 to 220, which is DC in
            // the frame. On the next knob ten steps left go from 10 to 0 and the eleventh wraps to
            // 255.
            press(d.Slider(0), Qt::Key_PageDown, 20);  // 220
            press(d.Slider(1), Qt::Key_Left, 11);      // wraps from 0 to 255
            press(d.Slider(2), Qt::Key_Right, 3);
            d.Slider(5)->setValue(55);
        },
        true);
    // Channel 1 low above its high was warned about and written as the knobs stood.
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    // Each frame holds the write command, the register address and the value. Knobs that were not
    // moved are written as well, such as 1E for channel 2 low at 30.
    EXPECT_EQ(rig.drain(), (Frames{"22 24 DC", "22 23 FF", "22 26 2B", "22 25 1E", "22 28 3C", "22 27 37"}));
    EXPECT_EQ(rig.prompter.dialogTitles, (std::vector<QString>{"Edit ADC Thresholds"}));
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(AdcPage, CancelWritesNothing) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    rig.drain();
    Positions opened{};
    rig.editThresholds(
        &opened, [](CAdcThresholdDlg& d) { d.Slider(3)->setValue(10); }, false);
    EXPECT_TRUE(rig.drain().empty());
    // The second opening shows that the 10 set on knob 3 was dropped with the cancel, since that
    // knob starts at 30 again.
    rig.editThresholds(
        &opened, [](CAdcThresholdDlg&) {}, false);
    EXPECT_EQ(opened, (Positions{20, 10, 40, 30, 60, 50}));
}

TEST(AdcPage, ClearAlarmsWritesTheFlags) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    rig.drain();
    rig.click(adc_ctrl::kClearAlarms);
    EXPECT_EQ(rig.drain(), (Frames{"22 2A 00"}));
}

TEST(AdcPage, DuringAMissionBothButtonsAreRefusedAndNothingConverts) {
    PageRig rig(status::kMissionInProgress);
    rig.page->OnTimer();
    EXPECT_EQ(rig.cycle(), (Frames{"33 00 00", "33 00 20"}));
    // A convert queued after the first poll would show up as a 55 among these frames, so the
    // second cycle proves that none was sent.
    EXPECT_EQ(rig.cycle(), (Frames{"33 00 00", "33 00 20"}));
    rig.prompter.messageAnswers = {QMessageBox::Ok, QMessageBox::Ok};
    rig.click(adc_ctrl::kEditThresholds);
    rig.click(adc_ctrl::kClearAlarms);
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Mission In Progress!  Action Cannot be Completed.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Set Threshold");
    EXPECT_EQ(rig.prompter.messages[1].caption, "Clear Alarms");
    EXPECT_EQ(rig.prompter.messages[1].icon, QMessageBox::Critical);
    // The refusal comes before the threshold dialog is created, not when its values are confirmed.
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    EXPECT_TRUE(rig.drain().empty());
}

TEST(AdcPage, HiddenPageNeitherReadsNorConverts) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    rig.drain();
    rig.page->Deactivate();
    const int polls = rig.polls;
    // The ticks still arrive after Deactivate, so it is the page that ignores them, and cycle()
    // gives up after its 20 ticks.
    EXPECT_TRUE(rig.cycle().empty());
    EXPECT_EQ(rig.polls, polls);
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
}

TEST(AdcPage, DialogKnobsByKeyboardAloneAndEscapeCancels) {
    AdcThresholdValues values{10, 20, 30, 40, 50, 60};
    CAdcThresholdDlg dialog(values);
    dialog.show();
    // Qt reports a focus widget only for the active window, and the key presses below are sent to
    // that widget.
    QApplication::setActiveWindow(&dialog);
    // The control numbers do not follow the knob order: channel 1 high is 1002 and its low is
    // 1001, and 1003 is skipped.
    const int ids[] = {1002, 1001, 1004, 1005, 1006, 1007};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ui::findCtrl<CRoundSliderCtrl>(&dialog, ids[i]), dialog.Slider(i));
        EXPECT_EQ(dialog.Slider(i)->value(), values[i]) << "the knob shows its value once shown";
        EXPECT_EQ(dialog.Slider(i)->maximum(), 255);
    }
    EXPECT_TRUE(dialog.Slider(0)->hasFocus());
    press(QApplication::focusWidget(), Qt::Key_Right);
    // Tab goes along the Hi knobs, then the Lo knobs.
    for (int index : {2, 4, 1, 3, 5}) {
        press(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Slider(index)) << index;
    }
    press(QApplication::focusWidget(), Qt::Key_PageUp);
    // Right raised the first knob from 10 to 11, and Page Up lowered the last one from 60 to 50.
    EXPECT_EQ(dialog.Slider(0)->value(), 11);
    EXPECT_EQ(dialog.Slider(5)->value(), 50);
    press(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The knobs were moved, yet the caller's array is unchanged, because values are copied back
    // only when the dialog is accepted.
    EXPECT_EQ(values, (AdcThresholdValues{10, 20, 30, 40, 50, 60}));
}

TEST(AdcPage, DialogEnterConfirms) {
    AdcThresholdValues values{};
    CAdcThresholdDlg dialog(values);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // One step left from 0 wraps to 255 on channel 1 high. The low stays at 0, so nothing is
    // crossed and Return is accepted without a question.
    press(QApplication::focusWidget(), Qt::Key_Left);
    press(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(values, (AdcThresholdValues{255, 0, 0, 0, 0, 0}));
}

TEST(AdcPage, Button1OpensTheOutputWindowWithATestLine) {
    PageRig rig;
    const PageRow* row = rowOfDialog(page_id::kAdcThresholds);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->page.make, nullptr);
    EXPECT_TRUE(row->existsOn(RecorderModel::KT431));
    EXPECT_FALSE(row->existsOn(RecorderModel::KT430));
    OutputWindow::addOwner();
    {
        // The inner scope destroys the page before the output window's owner is released below.
        std::unique_ptr<CTabPageDialog> page(row->page.make(rig.context));
        page->OnInitDialog();
        page->setEnabled(true);
        ui::findCtrl<QPushButton>(page.get(), adc_ctrl::kOutputTest)->click();
        ASSERT_NE(OutputWindow::instance(), nullptr);
        EXPECT_EQ(OutputWindow::instance()->text(), "This is a test");
        // The rectangle is given by its two corner points, and QRect counts both, so the window is
        // 291 pixels wide and high.
        EXPECT_EQ(OutputWindow::instance()->geometry(), QRect(QPoint(10, 10), QPoint(300, 300)));
    }
    OutputWindow::releaseOwner();
}

TEST(AdcPage, PictureButton1025ShowsThePageOnAKT431) {
    test::ShellRig rig;
    rig.writeImage("KT431.img", test::adc_image());
    rig.prompter.dialogAnswers = {test::chooseKT431()};
    CKT43xDlg window(rig.link);
    ASSERT_TRUE(window.OnInitDialog());
    test::ShellRig::detect(window);
    CIconButton* button = window.button(main_ctrl::kAdcButton);
    EXPECT_TRUE(button->isVisibleTo(&window));
    EXPECT_TRUE(button->isEnabled());
    window.OnButton(main_ctrl::kAdcButton);
    auto* page = qobject_cast<CPageTenDialog*>(window.shownPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsActive());
    // Ten ticks leave room for the skipped first one and for the poll that fills the fields.
    for (int i = 0; i < 10; ++i) page->OnTimer();
    EXPECT_EQ(ui::findCtrl<QLineEdit>(page, 1001)->text(), "0.160 V");
    EXPECT_EQ(window.pageList()->currentIndex(), -1);  // the list has no entry for it: none selected
}

// Confirming writes all six registers even when no knob was moved. In the second case two steps
// right turn 20 into 22, so only the first frame changes, from 14 to 16.
TEST(AdcPage, EachKnobOpensAtTheThresholdThePageShows) {
    // The image holds channel 1 low 10 and high 20, channel 2 30 and 40, channel 3 50 and 60.
    const Positions shown{20, 10, 40, 30, 60, 50};
    const struct {
        const char* name;
        std::function<void(CAdcThresholdDlg&)> turn;
        Frames writes;
    } cases[] = {
        {"unchanged",
         [](CAdcThresholdDlg&) {},
         {"22 24 14", "22 23 0A", "22 26 28", "22 25 1E", "22 28 3C", "22 27 32"}},
        {"channel 1 high only",
         [](CAdcThresholdDlg& d) { press(d.Slider(0), Qt::Key_Right, 2); },
         {"22 24 16", "22 23 0A", "22 26 28", "22 25 1E", "22 28 3C", "22 27 32"}},
        {"channel 3 low only",
         [](CAdcThresholdDlg& d) { d.Slider(5)->setValue(55); },
         {"22 24 14", "22 23 0A", "22 26 28", "22 25 1E", "22 28 3C", "22 27 37"}},
    };
    for (const auto& c : cases) {
        // A new rig for each case starts from the same image, so no case sees what an earlier one
        // wrote.
        PageRig rig;
        rig.page->OnTimer();
        rig.cycle();
        rig.drain();
        Positions opened{};
        rig.editThresholds(&opened, c.turn, true);
        EXPECT_EQ(opened, shown) << c.name;
        EXPECT_EQ(rig.drain(), c.writes) << c.name;
        EXPECT_EQ(rig.prompter.unexpected, 0) << c.name;
    }
}

TEST(AdcPage, TheNextOpeningFollowsTheRecorderNotWhatWasConfirmed) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    rig.drain();
    Positions opened{};
    rig.editThresholds(
        &opened, [](CAdcThresholdDlg& d) { d.Slider(0)->setValue(90); }, true);
    // The confirmed 90 has to leave the queue before the image is changed, or its write could land
    // on top of the 70.
    rig.drain();
    rig.port.image[0x24] = 70;  // the recorder holds another value than the one written
    rig.click(adc_ctrl::kClearAlarms);
    // The knobs open at what the latest poll read, so a cycle is needed before the 70 can appear.
    rig.cycle();
    rig.drain();
    rig.editThresholds(
        &opened, [](CAdcThresholdDlg&) {}, false);
    EXPECT_EQ(opened, (Positions{70, 10, 40, 30, 60, 50}));  // "Clr Alarms" leaves channel 1 high alone
}

TEST(AdcPage, EditWaitsForTheFirstPollSinceThereIsNothingToStartFrom) {
    PageRig rig;
    auto* edit = ui::findCtrl<QPushButton>(rig.page.get(), adc_ctrl::kEditThresholds);
    EXPECT_FALSE(edit->isEnabled());
    rig.click(adc_ctrl::kEditThresholds);
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    rig.page->OnTimer();
    rig.cycle();
    EXPECT_TRUE(edit->isEnabled());
}

// Both answers are tried for each channel. No keeps the dialog open and writes nothing, while Yes
// accepts the values and sends all six writes.
TEST(AdcPage, ALowAboveItsHighIsWarnedAboutBeforeAnythingIsWritten) {
    const struct {
        int lowKnob, highKnob;  // the knobs of the channel crossed
        const char* text;
    } cases[] = {
        {1, 0, "Channel 1: the Lo threshold 0.400 V is above the Hi threshold 0.160 V."},
        {3, 2, "Channel 2: the Lo threshold 0.400 V is above the Hi threshold 0.320 V."},
        {5, 4, "Channel 3: the Lo threshold 0.560 V is above the Hi threshold 0.480 V."},
    };
    for (const auto& c : cases) {
        for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            PageRig rig;
            rig.page->OnTimer();
            rig.cycle();
            rig.drain();
            rig.prompter.messageAnswers = {answer};
            bool stayedOpen = false;
            rig.prompter.dialogAnswers.push_back([&](QDialog& d) -> int {
                auto& dialog = dynamic_cast<CAdcThresholdDlg&>(d);
                // Channel 3 needs 70 because its high is 60, and 50 would not cross it. Code 50
                // reads as 0.400 V and code 70 as 0.560 V in the messages.
                dialog.Slider(c.lowKnob)->setValue(c.lowKnob == 5 ? 70 : 50);
                ui::findCtrl<QPushButton>(&dialog, 1)->click();
                stayedOpen = dialog.result() != QDialog::Accepted;
                // After No the dialog is still open, so the answer has to close it itself.
                if (stayedOpen) dialog.reject();
                return dialog.result();
            });
            rig.click(adc_ctrl::kEditThresholds);
            ASSERT_EQ(rig.prompter.messages.size(), 1u) << c.text;
            EXPECT_EQ(rig.prompter.messages[0].text, QString(c.text) + "\nWrite the thresholds anyway?");
            EXPECT_EQ(rig.prompter.messages[0].caption, "Edit ADC Thresholds");
            EXPECT_EQ(rig.prompter.messages[0].icon, QMessageBox::Warning);
            EXPECT_EQ(stayedOpen, answer == QMessageBox::No) << c.text;
            EXPECT_EQ(rig.drain().size(), answer == QMessageBox::No ? 0u : 6u) << c.text;
        }
    }
}

// Both channel 1 knobs stand at 20, and only a low strictly above its high brings up the question.
TEST(AdcPage, EqualThresholdsAreNotCrossed) {
    PageRig rig;
    rig.page->OnTimer();
    rig.cycle();
    rig.drain();
    Positions opened{};
    rig.editThresholds(
        &opened, [](CAdcThresholdDlg& d) { d.Slider(1)->setValue(20); }, true);
    EXPECT_TRUE(rig.prompter.messages.empty());
    EXPECT_EQ(rig.drain().size(), 6u);
}

TEST(AdcPage, OnAnImageEditAndClearSayItCannotChangeAndWriteNothing) {
    const struct {
        DataSource::Kind kind;
        const char* text;
    } sources[] = {
        {DataSource::Kind::ImageFile, "A memory image file cannot be changed. Nothing was written."},
        {DataSource::Kind::BuiltinImage, "The built-in memory image cannot be changed. Nothing was written."},
    };
    for (const auto& s : sources) {
        PageRig rig;
        rig.page->OnTimer();
        rig.cycle();
        rig.drain();
        // The source changes only after a poll from the recorder, because the edit button stays
        // disabled until one has been shown.
        rig.link.transport.route_to(s.kind);
        rig.click(adc_ctrl::kEditThresholds);
        rig.click(adc_ctrl::kClearAlarms);
        ASSERT_EQ(rig.prompter.messages.size(), 2u) << s.text;
        EXPECT_EQ(rig.prompter.messages[0].text, s.text);
        EXPECT_EQ(rig.prompter.messages[0].caption, "Set Threshold");
        EXPECT_EQ(rig.prompter.messages[1].text, s.text);
        EXPECT_EQ(rig.prompter.messages[1].caption, "Clear Alarms");
        EXPECT_TRUE(rig.prompter.dialogTitles.empty());
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    }
}

}  // namespace
}  // namespace kt43x
