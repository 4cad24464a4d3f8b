// The window's audit trail: every change a page or dialog writes to a
// recorder becomes one entry in the archive, made by the window's tracker and
// appended by its archive thread; the Archive window signs readings and lists
// the trail of the selected mission's recorder.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <algorithm>
#include <set>

#include "app/archive_table_models.h"
#include "app/main_window_ids.h"
#include "app/profile.h"
#include "app/sign_dialog.h"
#include "archive/mission_archive.h"
#include "archive_rig.h"
#include "mission/recorder_changes.h"
#include "pages/adc/adc_threshold_dialog.h"
#include "pages/adc/adc_thresholds.h"
#include "pages/clock/clock_control.h"
#include "pages/clock/emulated_port.h"
#include "pages/common/page_ids.h"
#include "pages/common/tab_page.h"
#include "pages/mission/mission_control.h"
#include "pages/mission/mission_page.h"
#include "pages/usermem/user_memory_dialog.h"
#include "pages/usermem/user_memory_editor.h"
#include "support/dialog_keys.h"
#include "support/image_fixtures.h"
#include "support/pty_pair.h"
#include "widgets/round_slider.h"

namespace kt43x {
namespace {

// The window on a recorder: the port opens on a pseudo-terminal as COM1,
// then the emulated recorder takes its frames and answers at once.
struct RecorderWindow {
    test::PtyPair line;  // outlives the link, so the port closes before its line hangs up
    test::ArchiveRig rig{false};
    test::EmulatedPort recorder;
    std::unique_ptr<CKT43xDlg> window;

    // The steps depend on each other. The profile entry and the scripted port choice must be in
    // place before OnInitDialog, which opens the port. Only then can the emulated recorder take
    // over the link's transport, and detection comes last because it needs something that answers.
    RecorderWindow(const DeviceMemoryImage& image, RecorderModel model) : recorder(image, model) {
        rig.setProfile("COM1", QString::fromStdString(line.path));
        window = std::make_unique<CKT43xDlg>(rig.link);
        rig.prompter.dialogAnswers = {test::chooseCom(1)};
        EXPECT_TRUE(window->OnInitDialog());
        recorder.plug_into(rig.link.transport);
        test::ShellRig::detect(*window);
    }
    // The window goes first, while the recorder, the link and the line it uses still exist. A test
    // may have reset it already, which does no harm.
    ~RecorderWindow() { window.reset(); }

    CTabPageDialog* page(int id) { return window->page(id); }
    // Ticks the page as its timer does, the window's answers in between, until done.
    bool tickUntil(int pageId, const std::function<bool()>& done) {
        // The limit is 400 ticks, not a time. The condition is tested before each tick and once
        // more after the last, so an effect of the final tick still counts.
        for (int i = 0; i < 400; ++i) {
            if (done()) return true;
            page(pageId)->OnTimer();
            QCoreApplication::processEvents();
        }
        return done();
    }
};

// Opens the archive anew on each call, so it sees what the window's thread has appended since. A
// failure to open or to read also gives an empty list, so an empty result alone does not prove
// that the trail is empty.
std::vector<archive::AuditEntry> entries(const std::string& file) {
    std::string why;
    auto opened = archive::open_archive(file, &why);
    if (!opened) return {};
    return opened->audit_entries({}, &why).value_or(std::vector<archive::AuditEntry>{});
}

DeviceMemoryImage recorderImage(RecorderModel model, std::uint8_t status) {
    DeviceMemoryImage image =
        model == RecorderModel::KT431 ? test::kt431_mission_image() : test::kt430_mission_image();
    // Control and status are overwritten so that a case starts from a known state whatever the
    // fixture held. Stop Mission, for one, needs the mission in progress bit set.
    image[reg::kControl] = 0x00;
    image[reg::kStatus] = status;
    return image;
}

// The recorder's serial number as the trail keeps it: 16 hex digits in memory order.
std::string serialDigits(const DeviceMemoryImage& image) {
    std::string digits;
    for (int i = 0; i < 8; ++i) {
        // Room for two digits and the terminating null. Bytes 0x01, 0x02, 0x0A give "01020A"; the
        // leading zeros keep eight bytes at 16 digits.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", image[reg::kSerialNumber + i]);
        digits += two;
    }
    return digits;
}

// Makes a scripted answer for a dialog: fill in the fields, click the button with id 1, and return
// the result the dialog itself arrived at. A dialog that refuses the values is therefore not
// reported as accepted. The filler is captured by copy because the answer runs after this function
// has returned.
std::function<int(QDialog&)> accepting(std::function<void(QDialog&)> fill) {
    return [fill](QDialog& d) {
        fill(d);
        ui::findCtrl<QPushButton>(&d, 1)->click();
        return d.result();
    };
}

TEST(AuditTrail, EveryWritingActionOfTheWindowIsOneEntry) {
    using namespace mission_ctrl;
    // One row of the table. The status byte is what the recorder holds at the start, and the
    // action is the one expected in the trail. An empty act means that the page's own ticks must
    // bring about the change.
    struct Case {
        const char* name;
        RecorderModel model;
        std::uint8_t status;
        int pageId;
        std::function<void(RecorderWindow&)> act;
        const char* action;
    };
    const auto click = [](int pageId, int id) {
        // The button is looked up when the case runs, since each case has a window of its own that
        // does not exist while the table is built.
        return [=](RecorderWindow& w) { ui::findCtrl<QAbstractButton>(w.page(pageId), id)->click(); };
    };
    const auto begin = [](int id) {
        return [=](RecorderWindow& w) {
            // Replaces the two Yes answers that the loop sets just before it calls act, so the
            // order there matters: set afterwards, they would overwrite this Ok.
            w.rig.prompter.messageAnswers = {QMessageBox::Ok};
            ui::findCtrl<QAbstractButton>(w.page(page_id::kMissionControl), id)->click();
        };
    };
    const int mission = page_id::kMissionControl, clock = page_id::kDateTime, adc = page_id::kAdcThresholds;
    const std::vector<Case> cases = {
        {"Start Now", RecorderModel::KT430, 0, mission, begin(kStartNow), action::kStartMission},
        {"External Start", RecorderModel::KT430, 0, mission, begin(kExternalStart), action::kExternalStart},
        {"Stop Mission", RecorderModel::KT430, status::kMissionInProgress, mission,
         click(mission, kStopMission), action::kStopMission},
        {"Clear Memory", RecorderModel::KT430, 0, mission, click(mission, kClearMemory),
         action::kClearMemory},
        {"Set Hi", RecorderModel::KT430, 0, mission,
         [](RecorderWindow& w) {
             // The answer must be queued before the click, because the click is what runs the
             // dialog.
             w.rig.prompter.dialogAnswers = {
                 accepting([](QDialog& d) { ui::findCtrl<QLineEdit>(&d, 1001)->setText("30.5"); })};
             ui::findCtrl<QAbstractButton>(w.page(page_id::kMissionControl), 1049)->click();
         },
         action::kThresholds},
        {"sample delay", RecorderModel::KT430, 0, mission,
         [](RecorderWindow& w) {
             auto* page = static_cast<CPageFiveDialog*>(w.page(page_id::kMissionControl));
             ui::findCtrl<QLineEdit>(page, kSampleDelay)->setText("30");
             // Called by hand because setText on a line edit does not emit the signals that a
             // user's editing does.
             page->OnSampleDelayEdited();
         },
         action::kSampleDelay},
        {"Roll Over", RecorderModel::KT430, 0, mission, click(mission, kRollOver), action::kRollover},
        {"ADC 3", RecorderModel::KT431, 0, mission, click(mission, kChannelBoxes[3]), action::kChannels},
        {"Clr Lo", RecorderModel::KT430, status::kLowAlarm, mission, click(mission, kClearLowAlarm),
         action::kAlarmFlagClear},
        {"Set Date/Time", RecorderModel::KT430, 0, clock,
         [](RecorderWindow& w) {
             w.rig.prompter.dialogAnswers = {accepting([](QDialog& d) {
                 ui::findCtrl<QDateEdit>(&d, 1001)->setDate(QDate(2003, 7, 4));
                 ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(10, 20, 30));
             })};
             ui::findCtrl<QAbstractButton>(w.page(page_id::kDateTime), clock_ctrl::kSetDateTime)->click();
         },
         action::kClock},
        {"Set Alarm", RecorderModel::KT430, 0, clock,
         [](RecorderWindow& w) {
             w.rig.prompter.dialogAnswers = {
                 accepting([](QDialog& d) { ui::findCtrl<QTimeEdit>(&d, 1002)->setTime(QTime(7, 5, 9)); })};
             ui::findCtrl<QAbstractButton>(w.page(page_id::kDateTime), clock_ctrl::kSetAlarm)->click();
         },
         action::kClockAlarm},
        // The clock page clears the recorder's alarm flag on its own (no action).
        {"clock alarm flag", RecorderModel::KT430, status::kClockAlarm, clock, nullptr,
         action::kAlarmFlagClear},
        {"Edit ADC Thresholds", RecorderModel::KT431, 0, adc,
         [](RecorderWindow& w) {
             w.rig.prompter.dialogAnswers = {accepting([](QDialog& d) {
                 auto& dialog = dynamic_cast<CAdcThresholdDlg&>(d);
                 // Moved relative to its present value, so the dialog has a change to write
                 // whatever threshold the fixture holds.
                 dialog.Slider(1)->setValue(dialog.Slider(1)->value() + 5);
             })};
             ui::findCtrl<QAbstractButton>(w.page(page_id::kAdcThresholds), adc_ctrl::kEditThresholds)
                 ->click();
         },
         action::kAnalogThresholds},
        {"Clear ADC Alarms", RecorderModel::KT431, 0, adc, click(adc, adc_ctrl::kClearAlarms),
         action::kAnalogAlarmClear},
        {"User Memory editor", RecorderModel::KT430, 0, mission,
         [](RecorderWindow& w) {
             w.rig.prompter.dialogAnswers = {[](QDialog& d) {
                 auto& dialog = dynamic_cast<CUserMemoryDialog&>(d);
                 // Ticks the dialog's own timer until no read is pending, 200 times at most, and
                 // tells whether that was reached. It is needed before typing, so that a late read
                 // does not overwrite the text, and again between Save and Close.
                 const auto shown = [&] {
                     for (int i = 0; i < 200 && dialog.ReadRequested(); ++i) dialog.OnTimer();
                     return !dialog.ReadRequested();
                 };
                 EXPECT_TRUE(shown());
                 auto* field = ui::findCtrl<QLineEdit>(&dialog, usermem_ctrl::kText);
                 // With everything selected, the typed text replaces the old contents instead of
                 // being added to them.
                 field->selectAll();
                 test::typeText(field, "Freezer 2");
                 ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kSave)->click();
                 EXPECT_TRUE(shown());
                 ui::findCtrl<QAbstractButton>(&dialog, usermem_ctrl::kClose)->click();
                 return dialog.result();
             }};
             // This dialog is opened from the main window, not from a page. The scripted answer
             // does all its work during this call, Save and Close included.
             w.window->OnButton(main_ctrl::kUserMemoryButton);
         },
         action::kUserMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DeviceMemoryImage image = recorderImage(c.model, c.status);
        RecorderWindow w(image, c.model);
        ASSERT_NE(w.page(c.pageId), nullptr);
        // Straight to the page: the window itself has read the serial for the trail.
        w.window->ShowPage(c.pageId);
        // The case without an action skips this block: the ticks here would already make its
        // entry, and the check for an empty trail would fail.
        if (c.act) {
            // The page has shown the recorder, as a user sees it before acting.
            for (int i = 0; i < 40; ++i) w.page(c.pageId)->OnTimer();
            QCoreApplication::processEvents();
            // Proves that the entry found later comes from the action and not from showing the
            // page.
            ASSERT_TRUE(entries(w.rig.file).empty()) << "reads are no change";
            w.rig.prompter.messageAnswers = {QMessageBox::Yes, QMessageBox::Yes};  // whatever it asks, go
            c.act(w);
        }
        // The write is confirmed over later ticks and the entry appended on another thread, so the
        // archive is polled. On failure the recorder's writes and the first message tell how far
        // the action got.
        ASSERT_TRUE(w.tickUntil(c.pageId, [&] { return !entries(w.rig.file).empty(); }))
            << ::testing::PrintToString(w.recorder.writes()) << " messages " << w.rig.prompter.messages.size()
            << (w.rig.prompter.messages.empty() ? "" : w.rig.prompter.messages[0].text.toStdString());
        // A few cycles more: nothing else was entered.
        for (int i = 0; i < 30; ++i) {
            w.page(c.pageId)->OnTimer();
            QCoreApplication::processEvents();
        }
        // The window is closed before the trail is read for the last time, so it can add nothing
        // after the count.
        w.window.reset();
        const auto trail = entries(w.rig.file);
        // However many registers an action writes, it must be one entry, and the extra cycles
        // above must not have added a second.
        ASSERT_EQ(trail.size(), 1u);
        const archive::AuditEntry& entry = trail[0];
        EXPECT_EQ(entry.action, c.action);
        EXPECT_EQ(entry.outcome, confirmation_text(Confirmation::Confirmed));
        EXPECT_EQ(entry.serial, serialDigits(image));
        EXPECT_EQ(entry.model, model_name(c.model));
        EXPECT_EQ(entry.actor.program, "kt43x");
        EXPECT_FALSE(entry.detail.empty());
    }
}

// Two changes entered for the fixture recorders ...0F and ...10, as the window enters them.
void enterChanges(const std::string& file) {
    std::string why;
    auto opened = archive::open_archive(file, &why);
    // A failed assertion leaves only this function, and gtest allows it only where the return type
    // is void.
    ASSERT_TRUE(opened) << why;
    for (const char* serial : {"01020A0B0C0D0E0F", "01020A0B0C0D0E10"}) {
        RecorderChange change{action::kClock,
                              RecorderModel::KT430,
                              serial,
                              {{0x00, 0x01, 0x02, 0x02}},
                              Confirmation::Confirmed};
        ASSERT_TRUE(opened->append_audit(archive::change_entry(change, archive::local_actor("kt43x")), &why))
            << why;
    }
}

struct ArchiveWindow {
    test::ArchiveRig rig;
    std::unique_ptr<CArchiveDlg> dialog;
    ArchiveWindow() {
        // The changes go in before the dialog opens the archive, so its first listing already
        // holds them.
        enterChanges(rig.file);
        dialog = std::make_unique<CArchiveDlg>(profile::chosenArchiveUrl());
        dialog->show();
        EXPECT_TRUE(test::settle(*dialog));
        dialog->tabs()->setCurrentIndex(1);
    }
    // Selecting a mission asks the archive for its recorder's trail. The wait makes sure that the
    // rows read next belong to this mission and not to the one before.
    void select(int row) {
        dialog->missions()->selectRow(row);
        EXPECT_TRUE(test::settle(*dialog));
    }
    // Needs at least one selected row, as front() on an empty list is undefined. The result refers
    // to the model's row, so callers copy what they want to keep past the next listing.
    const archive::MissionRow& selected() {
        const auto* model = static_cast<const CMissionTableModel*>(dialog->missions()->model());
        return *model->row(dialog->missions()->selectionModel()->selectedRows().front().row());
    }
    int auditRows() { return dialog->audit()->model()->rowCount(); }
    // As the view shows it. (Assistive technology keeps its cells through a
    // new listing unless told, which only an active screen reader is.)
    std::string shownCell(int row, archive_listing::AuditColumn column) {
        return dialog->audit()->model()->index(row, static_cast<int>(column)).data().toString().toStdString();
    }
    // As assistive technology reads the trail's cell.
    std::string auditCell(int row, archive_listing::AuditColumn column) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(dialog->audit());
        // Marker texts instead of a null pointer, so a missing table or cell shows up by name in
        // the failed comparison.
        if (!table || !table->tableInterface()) return "<no table interface>";
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, static_cast<int>(column));
        return cell ? cell->text(QAccessible::Name).toStdString() : "<no cell>";
    }
};

TEST(AuditTab, ListsTheTrailOfTheSelectedMissionsRecorderOnly) {
    ArchiveWindow w;
    ASSERT_GE(w.dialog->missions()->model()->rowCount(), 2);
    std::set<std::string> seen;
    for (int row = 0; row < w.dialog->missions()->model()->rowCount(); ++row) {
        w.select(row);
        const std::string serial = w.selected().key.serial;
        seen.insert(serial);
        // The expected list is filtered from the archive itself and the other is read from the
        // view. Comparing them as vectors checks the order as well as the contents.
        std::vector<std::string> wanted;
        for (const auto& entry : entries(w.rig.file))
            if (entry.serial == serial) wanted.push_back(entry.action);
        std::vector<std::string> listed;
        for (int r = 0; r < w.auditRows(); ++r)
            listed.push_back(w.shownCell(r, archive_listing::AuditColumn::Action));
        EXPECT_EQ(listed, wanted) << serial;
        const bool changed = serial == "01020A0B0C0D0E0F" || serial == "01020A0B0C0D0E10";
        // Guards against both lists being empty together: the two recorders given a change must
        // show exactly one, and the others none.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), action::kClock), changed ? 1 : 0) << serial;
    }
    // Only two serials were given a change, so three different ones mean that at least one
    // recorder without a clock change was listed too.
    EXPECT_GE(seen.size(), 3u) << "missions of several recorders were selected";
}

TEST(AuditTab, SignStoresASignatureThatTheAuditTabLists) {
    ArchiveWindow w;
    w.select(0);
    // A copy, because the view is listed again after signing and the hash is still needed then.
    const archive::MissionRow mission = w.selected();
    QPushButton* sign = w.dialog->signButton();
    ASSERT_TRUE(sign->isEnabled());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sign)->text(QAccessible::Name), "Sign");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.dialog->audit())->text(QAccessible::Name),
              "Audit trail");
    EXPECT_EQ(w.dialog->tabs()->tabText(1), "Au&dit");
    const int before = w.auditRows();
    QStringList meanings;
    // Runs inside the click on Sign below. It gathers the meanings on offer into a list outside
    // the dialog, since the dialog may be gone by the time they are compared.
    w.rig.prompter.dialogAnswers = {[&](QDialog& d) {
        auto& dialog = dynamic_cast<CSignDlg&>(d);
        for (int i = 0; i < dialog.meaningField()->count(); ++i)
            meanings << dialog.meaningField()->itemText(i);
        dialog.meaningField()->setCurrentText("Approved");
        dialog.commentField()->setText("checked against the log");
        dialog.okButton()->click();
        return dialog.result();
    }};
    sign->click();
    ASSERT_TRUE(test::settle(*w.dialog));
    EXPECT_EQ(meanings, (QStringList{"Reviewed", "Approved", "Released"}));
    EXPECT_TRUE(w.dialog->status()->text().contains("signed")) << w.dialog->status()->text().toStdString();

    ASSERT_EQ(w.auditRows(), before + 1);
    // New entries are listed at the end, so the signature is the last row.
    const int last = w.auditRows() - 1;
    EXPECT_EQ(w.auditCell(last, archive_listing::AuditColumn::Action), action::kSignature);
    // Finding the text at position 0 means the detail starts with it; more may follow.
    EXPECT_EQ(
        w.auditCell(last, archive_listing::AuditColumn::Detail).rfind("Approved: checked against the log", 0),
        0u);
    // Worked out in the same process as the window, so station and user agree on whatever machine
    // the test runs.
    const archive::Actor me = archive::local_actor("kt43x");
    EXPECT_EQ(w.auditCell(last, archive_listing::AuditColumn::Host), me.station);
    EXPECT_EQ(w.auditCell(last, archive_listing::AuditColumn::Program), "kt43x");
    // The archive holds it as a signature of the mission's latest reading.
    std::string why;
    auto opened = archive::open_archive(w.rig.file, &why);
    ASSERT_TRUE(opened) << why;
    // Signatures are looked up by the hash of a reading, so this one belongs to that exact reading
    // and not to the mission as a whole.
    const auto signatures = opened->signatures(mission.latestSha256, &why);
    ASSERT_TRUE(signatures) << why;
    ASSERT_EQ(signatures->size(), 1u);
    EXPECT_EQ((*signatures)[0].meaning, "Approved");
    EXPECT_EQ((*signatures)[0].comment, "checked against the log");
    EXPECT_EQ((*signatures)[0].actor.osUser, me.osUser);

    // Several missions selected: nothing to sign.
    test::selectFirstRows(*w.dialog, 2);
    EXPECT_FALSE(sign->isEnabled());
    // Cancel signs nothing.
    w.select(0);
    w.rig.prompter.dialogAnswers = {[](QDialog&) { return QDialog::Rejected; }};
    sign->click();
    ASSERT_TRUE(test::settle(*w.dialog));
    // Asked through the archive opened earlier: still the one signature from before, so the
    // rejected dialog stored nothing.
    EXPECT_EQ(opened->signatures(mission.latestSha256, &why)->size(), 1u);
}

}  // namespace
}  // namespace kt43x
