// The mission control page through its controls, against a recorder behind the port.
#include "pages/mission/mission_page.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <regex>

#include "support/image_fixtures.h"
#include "support/page_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"
#include "widgets/live_trend_ctrl.h"

namespace kt43x {
namespace {

using Frames = std::vector<std::string>;

// The fixture mission with the control register cleared and the given status.
DeviceMemoryImage mission_image(RecorderModel model, std::uint8_t status) {
    DeviceMemoryImage image =
        model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
    // With the control register at a known zero, the control bytes in the expected write frames do
    // not depend on the fixture.
    image[reg::kControl] = 0x00;
    image[reg::kStatus] = status;
    return image;
}

// A page that has already been through one full cycle when a test begins, so its fields show the
// recorder's registers and its trend holds one reading. Tests act on the controls or change
// port.image, then run cycle() to let the page send its requests and read again. The port records
// each frame as hex text: a leading 33 marks a read, 22 writes a value to a register, and 55 is
// the convert.
struct PageRig : test::PageRig<CPageFiveDialog> {
    explicit PageRig(RecorderModel model = RecorderModel::KT430, std::uint8_t status = 0x00)
        : test::PageRig<CPageFiveDialog>(mission_image(model, status), model) {
        open();
        page->OnTimer();  // the first tick resets the display
        cycle();
    }
    // Ticks through one whole cycle: the reads, the refresh and, without a
    // mission, its convert ("55"); a write's frames after a pause leave on later ticks.
    void cycle() {
        // Only frames sent from here on count. A read left in the list by an earlier cycle would
        // otherwise end this one at its first tick.
        const std::size_t from = port.frames.size();
        const auto read_sent = [&] {
            return std::any_of(port.frames.begin() + from, port.frames.end(),
                               [](const std::string& f) { return f.rfind("33 ", 0) == 0; });
        };
        // An inactive page sends nothing, so the ticks run out.
        for (int i = 0; i < 40; ++i) {
            page->OnTimer();
            // The convert ends a cycle without a mission. While a mission runs there is none, so
            // an empty queue ends it instead. The read is tested first, which also guarantees that
            // the list has a last frame to look at.
            if (read_sent() && (port.frames.back() == "55" || link.queue.pending_commands() == 0)) return;
        }
    }
    QString status() { return ctrl<QLabel>(1032)->text(); }
    // Clears the record first, so the result holds what this cycle sent, including requests that
    // earlier clicks left waiting. The 55 in the expected lists is the cycle's own convert: a list
    // of 55 alone means that the user's action wrote nothing, and during a mission the same is
    // shown by an empty list.
    Frames writesAfterCycle() {
        port.frames.clear();
        cycle();
        return port.writes();
    }
};

TEST(MissionPage, ShowsTheRecorderState) {
    // Two flags are set and two of the three lamps checked below are lit. The dark one, 1051,
    // shows that a lamp does not light without its flag.
    PageRig rig(RecorderModel::KT430, status::kHighAlarm | status::kMemoryCleared);
    EXPECT_EQ(rig.status(), "Idle");
    EXPECT_EQ(rig.ctrl<QLineEdit>(1041)->text(), "03/14/2026 09:30:00am");
    EXPECT_EQ(rig.ctrl<QLineEdit>(1030)->text(), "123");
    EXPECT_EQ(rig.ctrl<QLineEdit>(1031)->text(), "4567");
    EXPECT_EQ(rig.ctrl<QLabel>(1040)->text(), "01 02 0A 0B 0C 0D 0E 0F ");
    // The Fahrenheit half is worked out from the same register: 30.0 * 9 / 5 + 32 = 86.0.
    EXPECT_EQ(rig.ctrl<QLabel>(1047)->text(), "30.0C / 86.0F");
    EXPECT_EQ(rig.ctrl<QLineEdit>(1043)->text(), "10");
    EXPECT_EQ(rig.ctrl<QLineEdit>(1044)->text(), "300");
    EXPECT_EQ(rig.ctrl<CLampCtrl>(1038)->GetStateColumn(), lamp::kLit);
    EXPECT_EQ(rig.ctrl<CLampCtrl>(1051)->GetStateColumn(), lamp::kDark);
    EXPECT_EQ(rig.ctrl<CLampCtrl>(1020)->GetStateColumn(), lamp::kLit);
    EXPECT_EQ(rig.page->accessibleDescription(), "Temperature 73.4 F, 23.0 C");
    // The page itself is not on screen here, so the box is asked whether it would be visible
    // within the page. Plain visibility would be false for it on either model.
    EXPECT_FALSE(rig.ctrl(1097)->isVisibleTo(rig.page.get()));
    EXPECT_FALSE(rig.ctrl(1035)->isEnabled());
}

TEST(MissionPage, ValueLabelsTellTheirCaptionAndTheirValue) {
    PageRig rig;
    const struct {
        int id;
        const char* name;
        const char* value;
    } cases[] = {{1032, "Status", "Idle"},
                 {1040, "Device Serial Number", "01 02 0A 0B 0C 0D 0E 0F "},
                 {1046, "Lo Threshold", "10.0C / 50.0F"},
                 {1047, "Hi Threshold", "30.0C / 86.0F"}};
    for (const auto& c : cases) {
        // Asks Qt for what a screen reader would get. The name has to be the caption beside the
        // label, since the label's own text is the changing value.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rig.ctrl(c.id));
        ASSERT_NE(a, nullptr) << c.id;
        EXPECT_EQ(a->text(QAccessible::Name), c.name);
        EXPECT_EQ(a->text(QAccessible::Value), c.value);
        EXPECT_EQ(a->text(QAccessible::Description), c.value);
    }
}

TEST(MissionPage, ChannelBoxesOnAKT431) {
    PageRig rig(RecorderModel::KT431);
    EXPECT_TRUE(rig.ctrl(1097)->isVisibleTo(rig.page.get()));
    EXPECT_TRUE(rig.ctrl<QCheckBox>(1097)->isChecked());  // 0x70: temperature, ADC 1, ADC 2
    EXPECT_FALSE(rig.ctrl<QCheckBox>(1018)->isChecked());
    rig.ctrl<QCheckBox>(1018)->click();
    rig.ctrl<QCheckBox>(1097)->click();
    // Two clicks leave as one write. From 0x70 the first sets the ADC 3 bit, 0x08, and the second
    // clears the temperature bit, 0x40, which gives 0x38.
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"22 29 38", "55"}));
}

TEST(MissionPage, InactivePageLeavesTheQueueAlone) {
    PageRig rig;
    rig.page->Deactivate();
    rig.port.frames.clear();
    // Taken after Deactivate(), so the comparison below covers the ticks alone: they may neither
    // send a waiting command nor add one.
    const std::size_t pending = rig.link.queue.pending_commands();
    rig.cycle();
    EXPECT_TRUE(rig.port.frames.empty());
    EXPECT_EQ(rig.link.queue.pending_commands(), pending);
}

TEST(MissionPage, StartNowAsksThenStarts) {
    PageRig rig;
    // One answer for each of the two clicks, used in order.
    rig.prompter.messageAnswers = {QMessageBox::Cancel, QMessageBox::Ok};
    rig.ctrl<QPushButton>(1033)->click();
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"55"}));  // cancelled: nothing
    rig.ctrl<QPushButton>(1033)->click();
    // The order of the frames is part of the check. The delay of 300 is 0x012C and goes out low
    // byte first, as 2C to register 12 and 01 to register 13. The control register is set to 40
    // before the A5 and is back at 00 before the rate of 10, 0A, is written last.
    EXPECT_EQ(rig.writesAfterCycle(),
              (Frames{"22 0E 40", "A5", "22 12 2C", "22 13 01", "22 0E 00", "22 0D 0A", "55"}));
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_EQ(
        rig.prompter.messages[0].text,
        "Begining a New Mission Clears the Datalog, Histogram, Current Sample, Temperature Alarm and Start "
        "Time Stamp!");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Begin Mission");
    EXPECT_EQ(rig.prompter.messages[0].icon, QMessageBox::Warning);
}

TEST(MissionPage, StartRefusedForEqualThresholdsOrZeroRate) {
    PageRig rig;
    // Equal thresholds are refused as well as reversed ones. The page judges by the registers it
    // read last, so a cycle has to follow before the click.
    rig.port.image[reg::kHighThreshold] = rig.port.image[reg::kLowThreshold];
    rig.cycle();
    rig.ctrl<QPushButton>(1034)->click();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text,
              "High Temperature Threshold must be greater than Low Temperature Threshold");

    // One code higher, half a degree, is enough to get past the threshold check, so the next
    // refusal can only come from the rate.
    rig.port.image[reg::kHighThreshold] = rig.port.image[reg::kLowThreshold] + 1;
    rig.cycle();
    rig.prompter.messageAnswers = {QMessageBox::Yes};
    rig.ctrl<QPushButton>(1036)->click();  // Clear Memory: the rate becomes 0
    EXPECT_EQ(rig.status(), "Memory Cleared");
    rig.cycle();
    rig.ctrl<QPushButton>(1033)->click();
    // The refusal comes in place of the question whether to begin, so it is the latest message.
    EXPECT_EQ(rig.prompter.messages.back().text, "Sample Rate must be a Non-Zero Value!");
    rig.ctrl<QLineEdit>(1043)->setText("5");
    // Setting the text from code is no user edit and raises no event for leaving the field, so the
    // handler is called by hand.
    rig.page->OnSampleRateEdited();
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    rig.ctrl<QPushButton>(1033)->click();
    EXPECT_EQ(rig.prompter.messages.back().caption, "Begin Mission");
    const Frames writes = rig.writesAfterCycle();
    // The clearing and the start send other frames too, so the rate is looked for anywhere among
    // them.
    EXPECT_NE(std::find(writes.begin(), writes.end(), "22 0D 05"), writes.end());
}

TEST(MissionPage, FieldErrors) {
    PageRig rig;
    // 256 is the first value that no longer fits the rate's one byte, as 65536 below is for the
    // two bytes of the delay.
    rig.ctrl<QLineEdit>(1043)->setText("256");
    rig.page->OnSampleRateEdited();
    rig.ctrl<QLineEdit>(1044)->setText("65536");
    rig.page->OnSampleDelayEdited();
    ASSERT_EQ(rig.prompter.messages.size(), 2u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Sample Rate must be in the range from 0 to 255");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Sample Rate Out of Range");
    EXPECT_EQ(rig.prompter.messages[1].text, "Sample Delay must be in the range from 0 to 65535");
    EXPECT_EQ(rig.prompter.messages[1].caption, "Sample Delay Out of Range");
    // Neither value was taken: the cycle sends its convert and nothing else.
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"55"}));
}

TEST(MissionPage, OnlyAFocusLossTheUserCausedTakesTheField) {
    PageRig rig;
    rig.page->show();
    // Qt gives a widget the keyboard focus only in an active window, so the page is shown and
    // activated before the field is focused.
    QApplication::setActiveWindow(rig.page.get());
    auto* delay = rig.ctrl<QLineEdit>(1044);
    delay->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(delay->hasFocus());
    // An edit is left unfinished, and 30 differs from the recorder's 300. If the page took the
    // field when it loses the focus, this would show as a write or a message.
    delay->setText("30");
    rig.port.image[reg::kStatus] = status::kMissionInProgress;  // a mission starts meanwhile
    EXPECT_EQ(rig.writesAfterCycle(), Frames{});                // the refresh disables the field
    // Qt takes the focus away from a widget that is disabled. The page has to tell that loss from
    // the user leaving the field, or a refresh would send half-typed text.
    EXPECT_FALSE(delay->isEnabled());
    EXPECT_TRUE(rig.prompter.messages.empty());

    rig.port.image[reg::kStatus] = 0;
    rig.cycle();
    auto* rate = rig.ctrl<QLineEdit>(1043);
    // A value out of range makes it visible whether the field was taken: taking it raises a
    // message and ignoring it raises none.
    rate->setText("999");
    QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);  // a context menu takes the focus
    QCoreApplication::sendEvent(rate, &menu);
    EXPECT_TRUE(rig.prompter.messages.empty());
    // Leaving with the Tab key is the user's own doing, so now the same text is checked and
    // refused.
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(rate, &tab);
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].caption, "Sample Rate Out of Range");
}

TEST(MissionPage, StopMissionAsksWhileRunning) {
    PageRig rig(RecorderModel::KT430, status::kMissionInProgress);
    EXPECT_EQ(rig.status(), "Mission in Progress");
    EXPECT_TRUE(rig.ctrl(1035)->isEnabled());
    EXPECT_FALSE(rig.ctrl(1033)->isEnabled());
    // The first click is declined and must change nothing. The second goes ahead.
    rig.prompter.messageAnswers = {QMessageBox::No, QMessageBox::Yes};
    rig.ctrl<QPushButton>(1035)->click();
    EXPECT_EQ(rig.status(), "Mission in Progress");
    rig.ctrl<QPushButton>(1035)->click();
    // The label changes at once, before anything is sent. It becomes Mission Stopped only after a
    // later read finds the mission flag gone.
    EXPECT_EQ(rig.status(), "Stopping Mission");
    EXPECT_EQ(rig.prompter.messages.back().caption, "End Mission");
    // The test clears the flag by hand, in the place of a recorder that has obeyed the stop.
    rig.port.image[reg::kStatus] = 0;
    // The stop has to leave ahead of whatever else the cycle writes.
    EXPECT_EQ(rig.writesAfterCycle().front(), "22 14 00");
    EXPECT_EQ(rig.status(), "Mission Stopped");  // the refresh of the cycle that stopped it
}

TEST(MissionPage, ThresholdDialogSetsOrLeavesTheRegister) {
    PageRig rig;
    // Each function stands for the user in one dialog, in the order they open. The first enters a
    // temperature and presses button 1, and the second leaves with Escape.
    rig.prompter.dialogAnswers = {[](QDialog& d) {
                                      ui::findCtrl<QLineEdit>(&d, 1001)->setText("189.5");
                                      ui::findCtrl<QRadioButton>(&d, 1015)->setChecked(true);
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  },
                                  [](QDialog& d) {
                                      d.show();
                                      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                                      QCoreApplication::sendEvent(&d, &escape);
                                      return d.result();
                                  }};
    rig.ctrl<QPushButton>(1049)->click();
    rig.ctrl<QPushButton>(1048)->click();
    EXPECT_EQ(rig.prompter.dialogTitles,
              (std::vector<QString>{"Enter Threshold Temperature", "Enter Threshold Temperature"}));
    // Codes rise by half a degree from -40 C, so 189.5 F, which is 87.5 C, becomes (87.5 + 40) * 2
    // = 255, or FF. Only register 0C is written: the dialog left with Escape sends nothing for the
    // low threshold.
    EXPECT_EQ(rig.writesAfterCycle(), (Frames{"22 0C FF", "55"}));  // 87.5 C, the highest code
}

TEST(MissionPage, SettingsRefusedWhileAMissionRuns) {
    PageRig rig(RecorderModel::KT430, status::kMissionInProgress);
    rig.prompter.dialogAnswers = {[](QDialog& d) {
        d.accept();
        return d.result();
    }};
    rig.ctrl<QPushButton>(1048)->click();
    // The two handlers are called directly, so the refusal is checked apart from whether their
    // controls can be clicked during a mission.
    rig.page->OnSetSampleDelay();
    rig.page->OnRollOver();
    ASSERT_EQ(rig.prompter.messages.size(), 3u);
    for (const auto& m : rig.prompter.messages)
        EXPECT_EQ(m.text, "Mission In Progress!  Action Cannot be Completed.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Set Threshold");
    EXPECT_EQ(rig.prompter.messages[1].caption, "Set Sample Delay");
    EXPECT_EQ(rig.prompter.messages[2].caption, "Set RollOver");
    // Nothing at all is expected, since a cycle during a mission has no convert either.
    EXPECT_EQ(rig.writesAfterCycle(), Frames{});
}

TEST(MissionPage, OnAnImageEveryCommandSaysOnceItCannotChangeAndLeavesNothing) {
    // Each row sets the model and status that its command needs: Stop Mission a running mission,
    // the two alarm buttons their alarm, and ADC 3 a KT431. The name serves to tell the rows apart
    // when one fails.
    const struct {
        const char* name;
        RecorderModel model;
        std::uint8_t status;
        std::function<void(PageRig&)> act;
        const char* caption;
    } cases[] = {
        {"Start Now", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1033)->click(); },
         "Begin Mission"},
        {"External Start", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1034)->click(); },
         "Begin Mission"},
        {"Stop Mission", RecorderModel::KT430, status::kMissionInProgress,
         [](PageRig& r) { r.ctrl<QPushButton>(1035)->click(); }, "End Mission"},
        {"Clear Memory", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1036)->click(); },
         "Clear Memory"},
        {"Set Lo", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1048)->click(); },
         "Set Threshold"},
        {"Set Hi", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1049)->click(); },
         "Set Threshold"},
        {"Clr Lo", RecorderModel::KT430, status::kLowAlarm,
         [](PageRig& r) { r.ctrl<QPushButton>(1050)->click(); }, "Clear Alarm"},
        {"Clr Hi", RecorderModel::KT430, status::kHighAlarm,
         [](PageRig& r) { r.ctrl<QPushButton>(1013)->click(); }, "Clear Alarm"},
        {"Roll Over", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QCheckBox>(1029)->click(); },
         "Set RollOver"},
        {"ADC 3", RecorderModel::KT431, 0, [](PageRig& r) { r.ctrl<QCheckBox>(1018)->click(); },
         "Sampling Channels Enabled"},
        {"delay field", RecorderModel::KT430, 0,
         [](PageRig& r) {
             // The value must differ from the 300 on show, as an unchanged field is passed over in
             // silence.
             r.ctrl<QLineEdit>(1044)->setText("30");
             r.page->OnSampleDelayEdited();
         },
         "Set Sample Delay"},
        {"delay dialog", RecorderModel::KT430, 0, [](PageRig& r) { r.ctrl<QPushButton>(1076)->click(); },
         "Set Sample Delay"},
    };
    for (const auto& c : cases) {
        // The page is first filled from the recorder and only then switched to the image, so its
        // controls are in the state that the row asks for when the command comes.
        PageRig rig(c.model, c.status);
        // A click flips a check box before the page can object. The state is kept here to check
        // that the page puts it back after refusing.
        const bool rollOver = rig.ctrl<QCheckBox>(1029)->isChecked();
        const bool adc3 = rig.ctrl<QCheckBox>(1018)->isChecked();
        rig.link.transport.route_to(DataSource::Kind::ImageFile);
        rig.prompter.messageAnswers = {QMessageBox::Yes};  // whatever it asks, the answer is go
        // Would accept any dialog that opened. The empty list of titles below shows that the
        // refusal comes before one does.
        rig.prompter.dialogAnswers = {[](QDialog& d) {
            d.accept();
            return d.result();
        }};
        c.act(rig);
        // Exactly one message means that no question came before the refusal, although a Yes was
        // waiting for it.
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << c.name;
        EXPECT_EQ(rig.prompter.messages[0].text,
                  "A memory image file cannot be changed. Nothing was written.")
            << c.name;
        EXPECT_EQ(rig.prompter.messages[0].caption, c.caption) << c.name;
        EXPECT_TRUE(rig.prompter.dialogTitles.empty()) << c.name;
        EXPECT_EQ(rig.ctrl<QCheckBox>(1029)->isChecked(), rollOver) << c.name;
        EXPECT_EQ(rig.ctrl<QCheckBox>(1018)->isChecked(), adc3) << c.name;
        // Back on the port, no request was left behind for a refresh to send.
        rig.link.transport.route_to(DataSource::Kind::SerialPort);
        const Frames writes = rig.writesAfterCycle();
        // The mission flag is tested first and then picks the list: nothing for the Stop Mission
        // row, the convert alone for the others.
        EXPECT_EQ(writes, c.status & status::kMissionInProgress ? Frames{} : Frames{"55"}) << c.name;
    }
}

TEST(MissionPage, PassingThroughTheDelayFieldOnAnImageSaysNothing) {
    PageRig rig;
    rig.link.transport.route_to(DataSource::Kind::BuiltinImage);
    rig.page->OnSampleDelayEdited();  // the field still shows the recorder's 300
    EXPECT_TRUE(rig.prompter.messages.empty());
    // One minute more than the field showed is already a change, and so it is refused.
    rig.ctrl<QLineEdit>(1044)->setText("301");
    rig.page->OnSampleDelayEdited();
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text,
              "The built-in memory image cannot be changed. Nothing was written.");
}

// The trend's description with the local time of the latest poll left open.
std::regex trendText(const std::string& readings) {
    // The tests match the whole description against this, so the number of readings and the latest
    // values must agree, while the time only has to look like one.
    return std::regex("Live trend of the last 10 minutes: " + readings +
                      " at [0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
}

// Polls with the temperature code one higher each time, from the reading the rig's first cycle took.
void pollRising(PageRig& rig, int polls) {
    for (int i = 1; i <= polls; ++i) {
        // Each call starts over at 121, which is 20.5 C, and the fourth poll reaches 124, which is
        // 22.0 C. One cycle makes one poll and so adds one reading to the trend.
        rig.port.image[reg::kTemperature] = static_cast<std::uint8_t>(120 + i);  // 20.5 C upwards
        rig.cycle();
    }
}

std::string trendDescription(PageRig& rig) {
    // The control is looked up at each call, so this still works after rig.open() has put a new
    // page in place of the old one.
    return rig.ctrl<CLiveTrendCtrl>(mission_ctrl::kLiveTrend)->accessibleDescription().toStdString();
}

TEST(MissionPageTrend, EachPollAddsAReadingThatSwitchingPagesKeeps) {
    PageRig rig;
    pollRising(rig, 4);
    // Five readings from four polls: the rig's constructor has already made one.
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("5 readings, latest 22.0 C")))
        << trendDescription(rig);
    auto* chart = rig.ctrl<CLiveTrendCtrl>(mission_ctrl::kLiveTrend);
    ASSERT_EQ(chart->chart().temperature.size(), 5u);
    EXPECT_DOUBLE_EQ(chart->chart().temperature.back().value, 22.0);
    EXPECT_DOUBLE_EQ(*chart->chart().low_line, 10.0);
    EXPECT_DOUBLE_EQ(*chart->chart().high_line, 30.0);

    rig.page->Deactivate();  // another page is shown: this one polls no more, and keeps its trend
    // The page is inactive, so these ticks read nothing and the count stays at five.
    rig.cycle();
    rig.page->Activate();
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("5 readings, latest 22.0 C")));
    // A new call begins again at code 121, hence 20.5 C as the sixth reading and not 22.5 C.
    pollRising(rig, 1);
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("6 readings, latest 20.5 C")))
        << trendDescription(rig);
}

TEST(MissionPageTrend, ANewSourcesPageStartsEmpty) {
    PageRig rig;
    pollRising(rig, 2);
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("3 readings, latest 21.0 C")));
    // Another source destroys the pages and builds new ones, as here.
    rig.open();
    // The new page is checked before its first tick, while it can hold nothing of its own. Any
    // reading here would have come from the page before.
    EXPECT_EQ(trendDescription(rig), "Live trend of the last 10 minutes: no readings");
    rig.page->OnTimer();
    rig.cycle();
    // The port's register still holds code 122 from the second poll above, so the new page's first
    // reading is 21.0 C.
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("1 reading, latest 21.0 C")))
        << trendDescription(rig);
}

TEST(MissionPageTrend, AKT431AddsItsEnabledChannelsInVolts) {
    PageRig rig(RecorderModel::KT431);
    // A step is 8 mV: 125 gives 1.000 V and 150 gives 1.200 V. The 200 below would be 1.600 V and
    // must not turn up in the description.
    rig.port.image[reg::kAnalogReading1] = 125;
    rig.port.image[reg::kAnalogReading1 + 1] = 150;
    rig.port.image[reg::kAnalogReading1 + 2] = 200;  // ADC 3 is not enabled
    pollRising(rig, 1);
    EXPECT_TRUE(std::regex_match(trendDescription(rig),
                                 trendText("2 readings, latest 20.5 C, ADC 1 1.000 V, ADC 2 1.200 V")))
        << trendDescription(rig);
    const auto& chart = rig.ctrl<CLiveTrendCtrl>(mission_ctrl::kLiveTrend)->chart();
    // The reading from the rig's constructor counts as well, so an enabled channel has two points.
    // The channel that is not enabled gets no points at all, rather than zeros.
    EXPECT_EQ(chart.volts[0].size(), 2u);
    EXPECT_EQ(chart.volts[2].size(), 0u);
}

TEST(MissionPageTrend, AnImageFeedsNoReadings) {
    PageRig rig;
    rig.link.transport.route_to(DataSource::Kind::BuiltinImage);
    // Builds a new page with the image as its source, so the reading that the first page took from
    // the recorder is gone.
    rig.open();
    rig.page->OnTimer();
    for (int i = 0; i < 3; ++i) rig.cycle();
    auto* chart = rig.ctrl<CLiveTrendCtrl>(mission_ctrl::kLiveTrend);
    EXPECT_EQ(chart->accessibleDescription(), "No live readings from an image");
    EXPECT_EQ(chart->notice(), "No live readings from an image");
    // The notice could hide readings that were still collected, so the data itself is checked too.
    EXPECT_TRUE(chart->chart().temperature.empty());
    EXPECT_TRUE(rig.page->accessibleDescription().startsWith("Temperature "));  // the page did refresh

    rig.port.plug_into(rig.link.transport);  // the recorder on the line again: only its poll counts
    rig.cycle();
    // One reading after four cycles in all: the three on the image left nothing behind to be
    // counted once the recorder is back.
    EXPECT_TRUE(std::regex_match(trendDescription(rig), trendText("1 reading, latest 23.0 C")))
        << trendDescription(rig);
}

TEST(MissionPageTrend, IsAChartNamedLiveTrend) {
    PageRig rig;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(rig.ctrl(mission_ctrl::kLiveTrend));
    ASSERT_NE(a, nullptr);
    // The role tells assistive software that this is a chart, and the description has to carry the
    // readings for those who cannot see the lines.
    EXPECT_EQ(a->role(), QAccessible::Chart);
    EXPECT_EQ(a->text(QAccessible::Name), "Live trend");
    EXPECT_TRUE(std::regex_match(a->text(QAccessible::Description).toStdString(),
                                 trendText("1 reading, latest 23.0 C")))
        << a->text(QAccessible::Description).toStdString();
}

}  // namespace
}  // namespace kt43x
