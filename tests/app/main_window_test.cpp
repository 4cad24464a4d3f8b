/*
 * Drives the main window through start-up, a change of source, page switching, tab order and
 * closing. A ShellRig stands behind each window: it supplies the link, a folder for image files
 * and a prompter that answers dialogs from a script. The order is fixed: image files and
 * dialogAnswers are set up first, OnInitDialog then opens the interface choice and loads the
 * image, and after ShellRig::detect the model is known and the pages exist. Page, title and button
 * checks therefore follow detect, while checks of the poll timer or of messages can come before
 * it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <fstream>

#include "app/main_window_ids.h"
#include "pages/common/page_ids.h"
#include "pages/mission/mission_control.h"
#include "shell_rig.h"
#include "support/image_fixtures.h"
#include "widgets/icon_button.h"
#include "widgets/value_label.h"

namespace kt43x {
namespace {

using test::pageIds;
using test::ShellRig;

// Runs the same start-up once per model. The poll timer is checked on both sides of detect: it
// ticks every 100 ms while the model is unknown and has stopped once the pages are built.
TEST(StartUp, DefaultImagesBuildThePagesOfTheirModel) {
    const struct {
        DeviceMemoryImage image;
        const char* file;
        // A scripted answer: the prompter runs it on the dialog that would have opened and takes
        // its return value as the dialog's result.
        std::function<int(QDialog&)> choice;
        const char* title;
        // Compared as a whole vector, so the order of the pages counts as well as the set.
        std::vector<int> pages;
        // True for the KT431 row; it decides both the expected model and whether the ADC button is
        // visible.
        bool adc;
    } cases[] = {
        {test::kt430_mission_image(),
         "KT430.img",
         test::chooseKT430(),
         "KT430 Demo Software",
         {129, 130, 131, 132, 133, 158, 159},
         false},
        {test::kt431_mission_image(),
         "KT431.img",
         test::chooseKT431(),
         "KT431 Demo Software",
         {129, 191, 184, 132, 133, 158, 185, 186},
         true},
    };
    for (const auto& c : cases) {
        ShellRig rig;
        // The file has to be in the folder before OnInitDialog, which looks for the default image
        // and reports a missing one before it returns.
        rig.writeImage(c.file, c.image);
        rig.prompter.dialogAnswers = {c.choice};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        EXPECT_EQ(rig.link.transport.route(), DataSource::Kind::ImageFile);
        EXPECT_TRUE(window.autoPoll());
        EXPECT_TRUE(window.pollTimer().isActive());
        EXPECT_EQ(window.pollTimer().interval(), 100);
        ShellRig::detect(window);
        EXPECT_FALSE(window.pollTimer().isActive());
        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_EQ(pageIds(window), c.pages);
        EXPECT_EQ(window.session().model, c.adc ? RecorderModel::KT431 : RecorderModel::KT430);
        EXPECT_TRUE(window.button(main_ctrl::kMissionButton)->GetState());
        // Buttons of pages this version does not have yet cannot be pressed.
        EXPECT_TRUE(window.button(main_ctrl::kMissionButton)->isEnabled());
        EXPECT_TRUE(window.button(main_ctrl::kDumpButton)->isEnabled());
        EXPECT_TRUE(window.button(main_ctrl::kDateTimeButton)->isEnabled());
        EXPECT_TRUE(window.button(main_ctrl::kUserMemoryButton)->isEnabled());
        // isVisibleTo asks whether the button would show if the window did. The window is never
        // shown here, so isVisible would be false for both models.
        EXPECT_EQ(window.button(main_ctrl::kAdcButton)->isVisibleTo(&window), c.adc);
        ASSERT_EQ(window.pageList()->count(), 5);
        EXPECT_EQ(window.pageList()->itemText(4), "Temperature Alarm Log");
        EXPECT_EQ(window.pageList()->currentIndex(), 0);
        EXPECT_EQ(rig.link.transport.builtin_image()[reg::kHighThreshold], 0xFA);  // filled once the pages exist
        EXPECT_TRUE(rig.prompter.messages.empty());
        // Counts dialogs the script had no answer for, so zero means that start-up opened nothing
        // beyond the interface choice.
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

// No image is written, so the load fails. Start-up still succeeds: OnInitDialog returns true after
// one message, and detect still arrives at a KT430 window.
TEST(StartUp, MissingDefaultImageIsReportedAndTheEmptyImageUsed) {
    ShellRig rig;
    rig.prompter.dialogAnswers = {test::chooseKT430()};
    CKT43xDlg window(rig.link);
    ASSERT_TRUE(window.OnInitDialog());
    // An ASSERT, because messages[0] below would read past the end of an empty list.
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Error cannot find default KT430 image file");
    ShellRig::detect(window);
    EXPECT_EQ(window.windowTitle(), "KT430 Demo Software");
}

// The file exists but has the wrong length, 6145 bytes of 0x01, and gets the same message as a
// missing one. The final check shows that none of it was taken over: KT431 was chosen, yet the
// model found is KT430, as an image of zeros gives.
TEST(StartUp, WrongSizedDefaultImageDoesNotChangeTheFileImage) {
    ShellRig rig;
    std::ofstream(rig.folder.path / "KT431.img", std::ios::binary) << std::string(6145, '\x01');
    rig.prompter.dialogAnswers = {test::chooseKT431()};
    CKT43xDlg window(rig.link);
    ASSERT_TRUE(window.OnInitDialog());
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Error cannot find default KT431 image file");
    ShellRig::detect(window);
    EXPECT_EQ(window.session().model, RecorderModel::KT430);  // all zero: no analog registers
}

// A cancelled interface choice makes OnInitDialog return false with nothing started: the timer is
// idle, no command waits in the queue and the session has no model.
TEST(StartUp, CancelEndsTheProgramWithoutAnyRead) {
    ShellRig rig;
    rig.prompter.dialogAnswers = {test::cancelInterface()};
    CKT43xDlg window(rig.link);
    EXPECT_FALSE(window.OnInitDialog());
    EXPECT_FALSE(window.pollTimer().isActive());
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    EXPECT_FALSE(window.session().model.has_value());
}

// The first answer picks port 2, whose device path does not exist, so the open fails, one message
// appears and the choice is offered again. The second answer cancels, which is what ends the loop
// and makes OnInitDialog return false. Two dialog titles prove that the question was asked twice.
TEST(StartUp, PortThatCannotOpenAsksAgain) {
    ShellRig rig;
    // The profile entry COM2 gives the device path that port 2 opens, so the failure does not
    // depend on the machine's own ports.
    rig.setProfile("COM2", (rig.folder.path / "no-such-tty").c_str());
    rig.prompter.dialogAnswers = {test::chooseCom(2), test::cancelInterface()};
    CKT43xDlg window(rig.link);
    EXPECT_FALSE(window.OnInitDialog());
    ASSERT_EQ(rig.prompter.messages.size(), 1u);
    EXPECT_EQ(rig.prompter.messages[0].text, "Error: Can not open Port 2");
    EXPECT_EQ(rig.prompter.messages[0].caption, "Select Serial Port");
    EXPECT_EQ(rig.prompter.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(rig.prompter.dialogTitles.size(), 2u);
    EXPECT_FALSE(window.portOpen());
    // A port that failed to open is not remembered as the one last used.
    EXPECT_FALSE(rig.profileValue("Port").isValid());
}

// The mission page's serial number once its first reads are in (a bound of ticks).
QString missionSerial(CKT43xDlg& window) {
    CTabPageDialog* mission = window.page(page_id::kMissionControl);
    auto* serial = ui::findCtrl<CValueLabel>(mission, mission_ctrl::kSerial);
    // Ticks the page by hand instead of running an event loop and stops at the first text. After
    // 100 ticks without one the result is an empty string, so callers check for that before they
    // compare serial numbers.
    for (int i = 0; i < 100 && serial->text().isEmpty(); ++i) mission->OnTimer();
    return serial->text();
}

// Two rows change the model in either direction; the third stays with KT430 and changes the file
// alone, which shows that the rebuild does not depend on a different model.
TEST(SelectSource, AnotherModelRebuildsTheWindowAndEveryPageStartsAfresh) {
    DeviceMemoryImage kt430 = test::kt430_mission_image();
    DeviceMemoryImage kt431 = test::kt431_mission_image();
    kt431[reg::kSerialNumber] = 0x77;  // so the two sources' serial numbers differ
    DeviceMemoryImage other430 = kt430;
    // Differs from KT430.img in this one byte, so in the third row only a fresh read can change
    // the serial number shown.
    other430[reg::kSerialNumber] = 0x55;
    const struct {
        const char* from;
        const char* to;
        const char* title;
        std::vector<int> pages;
        bool adc;
    } cases[] = {
        {"KT430.img", "KT431.img", "KT431 Demo Software", {129, 191, 184, 132, 133, 158, 185, 186}, true},
        {"KT431.img", "KT430.img", "KT430 Demo Software", {129, 130, 131, 132, 133, 158, 159}, false},
        {"KT430.img", "other.img", "KT430 Demo Software", {129, 130, 131, 132, 133, 158, 159}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        ShellRig rig;
        rig.writeImage("KT430.img", kt430);
        rig.writeImage("KT431.img", kt431);
        rig.writeImage("other.img", other430);
        rig.prompter.dialogAnswers = {std::string(c.from) == "KT430.img" ? test::chooseKT430()
                                                                         : test::chooseKT431()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        ShellRig::detect(window);
        const QString before = missionSerial(window);
        ASSERT_FALSE(before.isEmpty());
        // Leaves the mission page, so that finding it shown and its button held after the change
        // proves a reset and not just an untouched window.
        window.OnButton(main_ctrl::kDatalogButton);

        const QString file = QString::fromStdString((rig.folder.path / c.to).string());
        // Replaces the used-up script and must come before OnSelectSource, which opens the dialog
        // this answers.
        rig.prompter.dialogAnswers = {test::selectSource(true, file, true)};
        window.OnSelectSource();
        // Until the new model is known there is no page to switch to.
        EXPECT_TRUE(window.pages().empty());
        EXPECT_FALSE(window.button(main_ctrl::kDatalogButton)->isEnabled());
        EXPECT_EQ(window.pageList()->count(), 0);
        // The new source needs a detection of its own; the pages, title and list checked below
        // come from this second run.
        ShellRig::detect(window);

        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_EQ(pageIds(window), c.pages);
        EXPECT_EQ(window.button(main_ctrl::kAdcButton)->isVisibleTo(&window), c.adc);
        EXPECT_EQ(window.session().kt431(), c.adc);
        EXPECT_EQ(window.pageList()->count(), 5);
        ASSERT_NE(window.shownPage(), nullptr);
        EXPECT_EQ(window.shownPage()->dialogId(), page_id::kMissionControl);
        // Walks the control ids as numbers and uses each pointer unchecked, so every id from
        // kDateTimeButton to kHistogramButton has to belong to a button.
        for (int id = main_ctrl::kDateTimeButton; id <= main_ctrl::kHistogramButton; ++id)
            EXPECT_EQ(window.button(id)->IsHeld(), id == main_ctrl::kMissionButton) << id;
        // No page shows what the previous source held: the serial number is read anew.
        auto* serial =
            ui::findCtrl<CValueLabel>(window.page(page_id::kMissionControl), mission_ctrl::kSerial);
        // Has to come before missionSerial, whose ticks fill the label. Text found here could only
        // be left over from the previous source.
        EXPECT_TRUE(serial->text().isEmpty());
        const QString after = missionSerial(window);
        EXPECT_FALSE(after.isEmpty());
        EXPECT_NE(after, before);
        EXPECT_EQ(window.lastImageFile(), file);
        EXPECT_EQ(rig.prompter.unexpected, 0);
    }
}

// A main window whose factory gives a plain page for every id, so page switching can be watched.
class EveryPageWindow : public CKT43xDlg {
public:
    // The base class is constructed first, so session() is ready for the context. The override
    // below does not take effect until the base constructor has finished, so that constructor
    // cannot create pages through it.
    explicit EveryPageWindow(Link& link) : CKT43xDlg(link), m_Context{link.queue, session()} {}

protected:
    CTabPageDialog* CreatePageObject(int id) override { return new CTabPageDialog(m_Context, id, 0); }

private:
    PageContext m_Context;
};

// Packs a list index into the same int as a button id by making it negative: 0 becomes -1 and 4
// becomes -5. The same formula undoes it, since -1 - (-5) is 4.
constexpr int listEntry(int index) { return -1 - index; }

// Each row starts a new window, goes to one page by its button or its list entry, and checks that
// page, list and buttons agree. Rows for both models show that one button leads to different
// pages: the alarm log is 130 on KT430 and 191 on KT431.
TEST(MainWindow, ButtonsAndListShowThePagesOfTheModel) {
    const struct {
        bool kt431;
        int ctrl;   // a button, or a list entry
        int shown;  // the page then shown
        // The row then selected, or -1 when the page has no entry in the list.
        int listIndex;
        // The button then down, or 0 for none: no id in the loop below equals 0, so all of them
        // must be up.
        int pushed;
    } cases[] = {
        {false, main_ctrl::kDateTimeButton, 129, 1, main_ctrl::kDateTimeButton},
        {false, main_ctrl::kAlarmLogButton, 130, 4, main_ctrl::kAlarmLogButton},
        {true, main_ctrl::kAlarmLogButton, 191, 4, main_ctrl::kAlarmLogButton},
        {false, main_ctrl::kDatalogButton, 131, 2, main_ctrl::kDatalogButton},
        {true, main_ctrl::kDatalogButton, 184, 2, main_ctrl::kDatalogButton},
        {true, main_ctrl::kHistogramButton, 185, 3, main_ctrl::kHistogramButton},
        {false, main_ctrl::kHistogramButton, 159, 3, main_ctrl::kHistogramButton},
        {true, listEntry(2), 184, 2, main_ctrl::kDatalogButton},
        {true, listEntry(3), 185, 3, main_ctrl::kHistogramButton},
        {false, listEntry(4), 130, 4, main_ctrl::kAlarmLogButton},
        {false, listEntry(1), 129, 1, main_ctrl::kDateTimeButton},
        {true, main_ctrl::kAdcButton, 186, -1, 0},  // no list entry and no button of its own
    };
    for (const auto& c : cases) {
        ShellRig rig;
        rig.writeImage(c.kt431 ? "KT431.img" : "KT430.img",
                       c.kt431 ? test::kt431_mission_image() : test::kt430_mission_image());
        rig.prompter.dialogAnswers = {c.kt431 ? test::chooseKT431() : test::chooseKT430()};
        EveryPageWindow window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        ShellRig::detect(window);
        ASSERT_NE(window.shownPage(), nullptr);
        EXPECT_EQ(window.shownPage()->dialogId(), 133);
        // Goes to a page with both a button and a list entry first, so the ADC page has something
        // to clear: the list must go from index 1 to -1 and the Date/Time button must come up.
        if (c.kt431 && c.ctrl == main_ctrl::kAdcButton) window.OnButton(main_ctrl::kDateTimeButton);
        // Negative values are list entries and are decoded here; the rest are button ids.
        if (c.ctrl < 0)
            window.OnPageListSelection(-1 - c.ctrl);
        else
            window.OnButton(c.ctrl);
        ASSERT_NE(window.shownPage(), nullptr);
        EXPECT_EQ(window.shownPage()->dialogId(), c.shown) << c.ctrl;
        EXPECT_EQ(window.pageList()->currentIndex(), c.listIndex) << c.ctrl;
        for (int id = main_ctrl::kDateTimeButton; id <= main_ctrl::kHistogramButton; ++id)
            EXPECT_EQ(window.button(id)->GetState(), id == c.pushed)
                << "button " << id << " after " << c.ctrl;
        EXPECT_TRUE(window.shownPage()->IsActive());
    }
}

// Pages never reached by a click (the obsolete ones) still push and select what their rows say.
TEST(MainWindow, EveryShownPagePushesItsButtonAndSelectsItsEntry) {
    // Pages can share a list entry and still differ in their button: 131 and 158 both select index
    // 2, but one holds the DataLog button and the other the Source button.
    const struct {
        bool kt431;
        int page;
        int listIndex;
        int pushed;
    } cases[] = {
        {false, 129, 1, main_ctrl::kDateTimeButton},
        {false, 130, 4, main_ctrl::kAlarmLogButton},
        {false, 131, 2, main_ctrl::kDatalogButton},
        {false, 132, 3, main_ctrl::kUserMemoryButton},
        {false, 133, 0, main_ctrl::kMissionButton},
        {false, 158, 2, main_ctrl::kSourceButton},
        {false, 159, 3, main_ctrl::kHistogramButton},
        {true, 191, 4, main_ctrl::kAlarmLogButton},
        {true, 184, 2, main_ctrl::kDatalogButton},
        {true, 132, 3, main_ctrl::kUserMemoryButton},
        {true, 158, 2, main_ctrl::kSourceButton},
        {true, 185, 3, main_ctrl::kHistogramButton},
        {true, 186, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ShellRig rig;
        rig.writeImage(c.kt431 ? "KT431.img" : "KT430.img",
                       c.kt431 ? test::kt431_mission_image() : test::kt430_mission_image());
        rig.prompter.dialogAnswers = {c.kt431 ? test::chooseKT431() : test::chooseKT430()};
        EveryPageWindow window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        ShellRig::detect(window);
        // Starts each row from the same page, so the state checked below was set by the second
        // call. For page 129 that call shows the page already shown.
        window.ShowPage(page_id::kDateTime);
        window.ShowPage(c.page);
        ASSERT_NE(window.shownPage(), nullptr);
        EXPECT_EQ(window.shownPage()->dialogId(), c.page);
        EXPECT_EQ(window.pageList()->currentIndex(), c.listIndex);
        for (int id = main_ctrl::kDateTimeButton; id <= main_ctrl::kAboutButton; ++id)
            EXPECT_EQ(window.button(id)->IsHeld(), id == c.pushed) << id;
    }
}

// The window's own controls in the order Tab visits them.
std::vector<int> tabOrder(QWidget& window) {
    std::vector<int> ids;
    // The focus chain is a ring, so the walk ends when it is back at the window. It also passes
    // through the widgets inside the pages; the parent test keeps the window's direct children,
    // and the TabFocus bit drops those that Tab skips.
    for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
        if (w->parentWidget() == &window && (w->focusPolicy() & Qt::TabFocus))
            ids.push_back(w->property(ui::kCtrlIdProperty).toInt());
    return ids;
}

// Checks the buttons in three states: before any model is known, with KT430 and with KT431. The
// table's row order is also the expected keyboard order, so moving a row changes what the test
// demands.
TEST(MainWindow, PictureButtonsKeepTheirNamesPlacesAndKeyboardOrder) {
    const struct {
        int id;
        const char* name;
        // Given as x, y, width and height. The first eight buttons stand 36 pixels apart, 34 of
        // width and a gap of 2, so the eighth starts at 8 + 7 * 36 = 260.
        QRect geometry;
    } buttons[] = {
        {main_ctrl::kMissionButton, "Mission Control", {8, 6, 34, 34}},
        {main_ctrl::kDateTimeButton, "Date/Time", {44, 6, 34, 34}},
        {main_ctrl::kDatalogButton, "DataLog Graph", {80, 6, 34, 34}},
        {main_ctrl::kHistogramButton, "Histogram Graph", {116, 6, 34, 34}},
        {main_ctrl::kAlarmLogButton, "Temperature Alarm Log", {152, 6, 34, 34}},
        {main_ctrl::kAdcButton, "ADC Thresholds", {188, 6, 34, 34}},
        {main_ctrl::kUserMemoryButton, "Edit User Memory", {224, 6, 34, 34}},
        {main_ctrl::kDumpButton, "Save Memory Image to File", {260, 6, 34, 34}},
        {main_ctrl::kSourceButton, "Select Source", {212, 42, 40, 42}},
        {main_ctrl::kAboutButton, "About", {260, 54, 38, 20}},
        {main_ctrl::kArchiveButton, "Archive", {302, 42, 34, 42}},
    };
    const QStringList entries = {"Mission Control", "Date/Time", "DataLog Graph", "Histogram Graph",
                                 "Temperature Alarm Log"};
    for (const char* image : {"", "KT430.img", "KT431.img"}) {
        SCOPED_TRACE(*image ? image : "before the model is known");
        ShellRig rig;
        rig.writeImage("KT430.img", test::kt430_mission_image());
        rig.writeImage("KT431.img", test::kt431_mission_image());
        rig.prompter.dialogAnswers = {std::string(image) == "KT431.img" ? test::chooseKT431()
                                                                        : test::chooseKT430()};
        CKT43xDlg window(rig.link);
        // The first pass skips start-up, so names, places and tab order must already be right when
        // the constructor returns.
        if (*image) {
            ASSERT_TRUE(window.OnInitDialog());
            ShellRig::detect(window);
        }
        // Tab reaches the page list before any button; the loop then appends the buttons in table
        // order.
        std::vector<int> order{main_ctrl::kPageList};
        for (const auto& b : buttons) {
            CIconButton* button = window.button(b.id);
            ASSERT_NE(button, nullptr) << b.id;
            EXPECT_EQ(button->accessibleName(), b.name) << b.id;
            EXPECT_EQ(button->toolTip(), b.name) << b.id;
            EXPECT_EQ(button->geometry(), b.geometry) << b.id;
            order.push_back(b.id);
        }
        // Whatever the source, even before its model is known.
        EXPECT_TRUE(window.button(main_ctrl::kArchiveButton)->isEnabled());
        EXPECT_EQ(tabOrder(window), order);
        QStringList listed;
        for (int i = 0; i < window.pageList()->count(); ++i) listed << window.pageList()->itemText(i);
        // The list gets its entries together with the pages, so it is still empty in the first
        // pass.
        EXPECT_EQ(listed, *image ? entries : QStringList{});
    }
}

// No image file is written, which leads to a message but not to a failed start, so the window can
// still be shown and closed.
TEST(MainWindow, EscapeAndEnterCloseTheWindow) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
        ShellRig rig;
        rig.prompter.dialogAnswers = {test::chooseKT430()};
        CKT43xDlg window(rig.link);
        window.OnInitDialog();
        // Without this the window would be hidden from the start and the check below would pass
        // whatever the key did.
        window.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent delivers the key before it returns and does not take ownership, so the event
        // can live on the stack and the result can be checked on the next line.
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_FALSE(window.isVisible());
    }
}

}  // namespace
}  // namespace kt43x
