// Tab page 6 stepped by hand against a recorder on a stand-in serial port
// that answers page reads from an image and records every frame.
#include "pages/mission/obsolete_thresholds_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <string>
#include <vector>

#include "support/dialog_keys.h"
#include "support/page_rig.h"
#include "widgets/ctrl_id.h"
#include "widgets/lamp_ctrl.h"

namespace kt43x {
namespace {

// A recorder with thresholds -0.5 C and 87.5 C at 23.0 C, and that status.
DeviceMemoryImage thresholds_image(std::uint8_t status) {
    // Value-initialised, so each register not set below reads as zero.
    DeviceMemoryImage image{};
    // The raw unit is half a degree from -40 C: 0x4F is 79 and 79 / 2 - 40 = -0.5, 0xFF is 255 and
    // gives 87.5, 0x7E is 126 and gives 23.0.
    image[reg::kLowThreshold] = 0x4F;   // -0.5 C
    image[reg::kHighThreshold] = 0xFF;  // 87.5 C
    image[reg::kTemperature] = 0x7E;    // 23.0 C
    image[reg::kStatus] = status;
    return image;
}

struct PageSixRig : test::PageRig<CPageSixDialog> {
    // Both alarm flags are set by default, so lamps that light prove a decode took place. Tests
    // that need to tell the two apart pass a single flag.
    explicit PageSixRig(std::uint8_t status = status::kLowAlarm | status::kHighAlarm)
        : PageRig(thresholds_image(status), std::nullopt) {
        open(false);  // as the host leaves a created page
    }
    // Read, decode, convert: five ticks from an idle queue.
    void firstCycle() {
        // An inactive page leaves the queue alone, so without this the five ticks would do
        // nothing.
        page->Activate();
        ticks(5);
    }
    // Copies the frames from index first onwards, so a test can skip those of earlier cycles.
    // first must not exceed port.frames.size(); equal to it gives an empty list.
    std::vector<std::string> framesFrom(std::size_t first) const {
        return {port.frames.begin() + static_cast<std::ptrdiff_t>(first), port.frames.end()};
    }
    QString text(int id) { return ctrl<QLineEdit>(id)->text(); }
    CLampCtrl* lamp(int id) { return ctrl<CLampCtrl>(id); }
};

TEST(PageSix, IsTheObsoleteThresholdPage) {
    PageSixRig rig;
    EXPECT_EQ(rig.page->dialogId(), 158);
    EXPECT_TRUE(rig.page->timer().isActive());
    EXPECT_EQ(rig.page->timer().interval(), 100);
    // No page has been read yet, and the text is that of a raw zero: 0 / 2 - 40.
    EXPECT_EQ(rig.text(1046), "-40 C");
    EXPECT_EQ(rig.lamp(1051)->accessibleName(), "Lo Alarm");
    EXPECT_EQ(rig.lamp(1038)->accessibleName(), "Hi Alarm");
    EXPECT_EQ(rig.lamp(1051)->GetStateColumn(), lamp::kDark);
}

TEST(PageSix, NeverTouchesTheQueueUnlessActiveAndUnguarded) {
    // Each pass has one reason to stay quiet: the first page is inactive with nobody holding the
    // queue, the second is active but held off.
    for (const bool active : {false, true}) {
        PageSixRig rig;
        if (active) rig.page->Activate();
        // Active, it is kept off by someone else's hold.
        CommandQueue::Hold other;
        // The hold is kept in a variable of the loop body, so it lasts through both runs of ticks
        // and the click.
        if (active) other = rig.link.queue.hold();
        rig.ticks(20);
        // Ticks run before and after the click, so neither the refresh nor a Clr request kept for
        // later can slip through.
        rig.click(1050);
        rig.ticks(20);
        EXPECT_EQ(rig.link.queue.pending_commands(), 0u) << active;
        EXPECT_TRUE(rig.port.frames.empty());
    }
}

TEST(PageSix, NeverTouchesTheQueueWhileTheDeviceNotFoundQuestionIsOpen) {
    PageSixRig rig;
    // A port that does not answer is what brings the queue to its device-not-found question.
    rig.port.silent = true;
    PageRead unanswered(page::kRegisters, page::kRegisters);
    ASSERT_TRUE(unanswered.queue(rig.link.queue));
    // The page is active here, so it is the open question that has to keep it off the queue.
    rig.page->Activate();
    bool asked = false;
    // The handler runs inside Cmd_Process, so the ticks and the click in it happen while the
    // question is open. The asked flag proves that these checks ran at all.
    rig.link.queue.set_device_not_found_handler([&] {
        asked = true;
        const std::size_t sent = rig.port.frames.size();
        rig.ticks(20);
        rig.click(1050);
        rig.ticks(20);
        EXPECT_EQ(rig.link.queue.pending_commands(), 1u);  // the unanswered read alone
        EXPECT_EQ(rig.port.frames.size(), sent);
        return DeviceNotFoundAnswer::ExitProgram;
    });
    // Each pass moves the clock one millisecond past the answer deadline, so the read times out
    // again and again until the question comes. The limit of 20 ends the test with a failure
    // instead of a hang if it never does.
    for (int i = 0; i < 20 && !asked; ++i) {
        rig.link.queue.Cmd_Process();
        rig.clock.advance(CommandQueue::kAnswerDeadlineMs + 1);
    }
    EXPECT_TRUE(asked);
}

TEST(PageSix, ActiveTickReadsPageZeroThenConverts) {
    PageSixRig rig;
    rig.page->Activate();
    rig.ticks(1);
    EXPECT_EQ(rig.link.queue.pending_commands(), 1u);  // the read, nothing sent yet
    rig.ticks(4);
    EXPECT_EQ(rig.port.frames, (std::vector<std::string>{"33 00 00", "55"}));
    EXPECT_EQ(rig.text(1046), "-1 C");  // 0x4F / 2 - 40 in integers
    // 255 / 2 is 127 in integers, less 40 is 87; the half degree is lost here, while the
    // temperature below keeps its decimal.
    EXPECT_EQ(rig.text(1047), "87 C");
    EXPECT_EQ(rig.lamp(1051)->GetStateColumn(), lamp::kLit);
    EXPECT_EQ(rig.lamp(1038)->GetStateColumn(), lamp::kLit);
    EXPECT_EQ(rig.page->accessibleDescription(), "Temperature 23.0 C");
    rig.ticks(5);  // the cycle goes round again
    EXPECT_EQ(rig.framesFrom(2), (std::vector<std::string>{"33 00 00", "55"}));
}

// Only the high flag is set, so lamps wired to each other's bits, or both to one bit, would fail
// here.
TEST(PageSix, LampsFollowTheirOwnStatusBits) {
    PageSixRig rig(status::kHighAlarm);
    rig.firstCycle();
    EXPECT_EQ(rig.lamp(1051)->GetStateColumn(), lamp::kDark);
    EXPECT_EQ(rig.lamp(1038)->GetStateColumn(), lamp::kLit);
}

TEST(PageSix, NoConvertWhileAMissionRuns) {
    PageSixRig rig(status::kMissionInProgress);
    rig.page->Activate();
    rig.ticks(12);
    // The refresh goes on reading, but the decoded mission flag keeps the convert frame "55" out
    // of every cycle.
    EXPECT_EQ(rig.port.frames, (std::vector<std::string>{"33 00 00", "33 00 00", "33 00 00"}));
}

// One entry through the dialog: the Set button clicked, the text typed, whether Fahrenheit is
// chosen afterwards, and the register write expected.
struct SetCase {
    int button;
    const char* typed;
    bool fahrenheit;
    const char* frame;
};

TEST(PageSix, SetWritesTheThresholdRegister) {
    // The raw byte is (C + 40) * 2: 32 F is 0 C and gives 80 = 0x50, 189.5 F is 87.5 C and gives
    // 0xFF, -40 C gives 0, and 25.5 C gives 131 = 0x83. Button 1048 writes register 0B, 1049
    // writes 0C.
    const SetCase cases[] = {{1048, "32", true, "22 0B 50"},
                             {1049, "189.5", true, "22 0C FF"},
                             {1049, "-40", false, "22 0C 00"},
                             {1048, "25.5", false, "22 0B 83"}};
    for (const auto& c : cases) {
        PageSixRig rig;
        rig.firstCycle();
        // The answer has to be in place before the click, because the dialog is run and closed
        // within it.
        rig.prompter.dialogAnswers = {[&c](QDialog& dialog) {
            test::typeText(ui::findCtrl<QLineEdit>(&dialog, 1001), c.typed);
            // The unit is switched after typing, and the number stays as typed: "32" ends as 32 F,
            // not as 32 C converted.
            if (c.fahrenheit) ui::findCtrl<QAbstractButton>(&dialog, 1015)->click();
            ui::findCtrl<QAbstractButton>(&dialog, 1)->click();
            return dialog.result();
        }};
        rig.click(c.button);
        ASSERT_EQ(rig.prompter.dialogTitles, std::vector<QString>{"Enter Threshold Temperature"});
        rig.ticks(4);  // the read queued before the click goes first
        EXPECT_EQ(rig.framesFrom(2), (std::vector<std::string>{"33 00 00", c.frame})) << c.typed;
    }
}

TEST(PageSix, EscapeFromTheThresholdDialogWritesNothing) {
    PageSixRig rig;
    rig.firstCycle();
    rig.prompter.dialogAnswers = {[](QDialog& dialog) {
        // 30 is a value that could be written, so it is Escape alone that prevents the write.
        test::typeText(ui::findCtrl<QLineEdit>(&dialog, 1001), "30");
        test::pressKey(ui::findCtrl<QLineEdit>(&dialog, 1001), Qt::Key_Escape);
        return dialog.result();
    }};
    rig.click(1049);
    rig.ticks(10);
    for (const auto& frame : rig.port.frames) EXPECT_NE(frame.substr(0, 2), "22") << frame;
    EXPECT_EQ(rig.prompter.unexpected, 0);
}

TEST(PageSix, SetIsRefusedWhileAMissionRuns) {
    PageSixRig rig(status::kMissionInProgress);
    // The refusal rests on the decoded status, so one refresh has to come before the click.
    rig.firstCycle();
    rig.prompter.messageAnswers = {QMessageBox::Ok};
    rig.click(1048);
    EXPECT_TRUE(rig.prompter.dialogTitles.empty());
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Mission In Progress!  Action Cannot be Completed.");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Set Threshold");
    EXPECT_EQ(rig.link.queue.pending_commands(), 1u);  // only the next read
}

TEST(PageSix, OnAnImageSetAndClrSayItCannotChangeAndWriteNothing) {
    for (const int button : {1048, 1049, 1050, 1013}) {
        PageSixRig rig;
        rig.firstCycle();
        rig.link.transport.route_to(DataSource::Kind::ImageFile);
        rig.click(button);
        EXPECT_TRUE(rig.prompter.dialogTitles.empty()) << button;
        ASSERT_EQ(rig.prompter.messages.size(), 1u) << button;
        EXPECT_EQ(rig.prompter.messages[0].text,
                  "A memory image file cannot be changed. Nothing was written.");
        // Back on the port, a write that had merely been put off would now go out and be recorded.
        rig.link.transport.route_to(DataSource::Kind::SerialPort);
        const std::size_t sent = rig.port.frames.size();
        rig.ticks(10);
        for (const auto& frame : rig.framesFrom(sent)) EXPECT_NE(frame.substr(0, 2), "22") << button;
    }
}

TEST(PageSix, ClrWritesTheStatusWithItsFlagCleared) {
    struct Case {
        std::vector<int> buttons;
        std::vector<std::string> frames;
    };
    const std::uint8_t status = status::kLowAlarm | status::kHighAlarm | 0x80;
    // The flags and 0x80 make 0x86; 1050 clears 0x04 and leaves 0x82, 1013 clears 0x02 and leaves
    // 0x84. With both clicked the second write is still 0x84, not 0x80, as each starts from the
    // status that was read.
    const Case cases[] = {
        {{1050}, {"22 14 82"}}, {{1013}, {"22 14 84"}}, {{1050, 1013}, {"22 14 82", "22 14 84"}}};
    for (const auto& c : cases) {
        PageSixRig rig(status);
        // No first cycle here: the clicks come before any status is known, so the requests must
        // wait for one.
        rig.page->Activate();
        for (int id : c.buttons) rig.click(id);
        rig.ticks(1);
        EXPECT_TRUE(rig.port.frames.empty());  // requests wait for the refresh
        // Read sent and decoded; the writes go before the convert, one per tick.
        rig.ticks(3 + static_cast<int>(c.buttons.size()));
        std::vector<std::string> expected{"33 00 00"};
        expected.insert(expected.end(), c.frames.begin(), c.frames.end());
        EXPECT_EQ(rig.port.frames, expected);
        rig.ticks(1);
        EXPECT_EQ(rig.port.frames.back(), "55");
        rig.ticks(4);  // the next refresh asks for nothing more
        // The extra 1 skips the convert frame; a request that was not dropped once sent would show
        // up as another "22" frame.
        EXPECT_EQ(rig.framesFrom(expected.size() + 1), (std::vector<std::string>{"33 00 00", "55"}));
    }
}

}  // namespace
}  // namespace kt43x
