// Screen readers and UI automation see every control by name, as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <functional>

#include "app/about_dialog.h"
#include "app/archive_dialog.h"
#include "app/profile.h"
#include "app/device_not_found_dialog.h"
#include "app/main_window_ids.h"
#include "app/memory_to_file_dialog.h"
#include "app/other_port_dialog.h"
#include "app/select_source_dialog.h"
#include "archive_rig.h"
#include "shell_rig.h"
#include "support/image_fixtures.h"
#include "widgets/icon_button.h"

namespace kt43x {
namespace {

// Names of the interactive controls of the window that have none.
std::vector<std::string> unnamedControls(QWidget& window) {
    window.show();
    std::vector<std::string> unnamed;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                             qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                             qobject_cast<QProgressBar*>(w) ||
                             (qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->text().isEmpty() &&
                              !qobject_cast<QLabel*>(w)->pixmap().isNull());
        if (!control || !w->isVisible()) continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(w->metaObject()->className() + std::string(" ") +
                              w->property("ctrlId").toString().toStdString());
    }
    return unnamed;
}

TEST(Accessibility, EveryControlOfTheMainWindowIsNamed) {
    test::ShellRig rig;
    rig.writeImage("KT431.img", test::kt431_mission_image());
    rig.prompter.dialogAnswers = {test::chooseKT431()};
    CKT43xDlg window(rig.link);
    window.OnInitDialog();
    test::ShellRig::detect(window);
    EXPECT_EQ(unnamedControls(window), std::vector<std::string>{});
    QAccessibleInterface* mission = QAccessible::queryAccessibleInterface(window.button(1021));
    EXPECT_EQ(mission->text(QAccessible::Name), "Mission Control");
    EXPECT_EQ(window.button(1022)->toolTip(), "Select Source");
}

TEST(Accessibility, EveryControlOfTheDialogsIsNamed) {
    test::ShellRig rig;
    CSelectInterfaceDlg ports(1);
    ports.OnReadFromDevice();
    EXPECT_EQ(unnamedControls(ports), std::vector<std::string>{});
    CSelectInterfaceDlg images(1);
    images.OnReadFromImage();
    EXPECT_EQ(unnamedControls(images), std::vector<std::string>{});
    CSelectSourceDlg source(false, "", true);
    EXPECT_EQ(unnamedControls(source), std::vector<std::string>{});
    COtherPortDlg otherPort({"/dev/ttyUSB0"});
    EXPECT_EQ(unnamedControls(otherPort), std::vector<std::string>{});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(otherPort.list())->text(QAccessible::Name),
              "Serial ports");
    CDeviceNotFoundDlg notFound;
    EXPECT_EQ(unnamedControls(notFound), std::vector<std::string>{});
    CMemoryToFile dump(rig.link.queue);
    EXPECT_EQ(unnamedControls(dump), std::vector<std::string>{});
    CAboutDlg about;
    EXPECT_EQ(unnamedControls(about), std::vector<std::string>{});
}

TEST(Accessibility, EveryControlOfTheArchiveWindowIsNamed) {
    test::ArchiveRig rig;
    CArchiveDlg archive(profile::chosenArchiveUrl());
    ASSERT_TRUE(test::settle(archive));
    EXPECT_EQ(unnamedControls(archive), std::vector<std::string>{});
    const std::pair<QWidget*, const char*> named[] = {
        {archive.missions(), "Missions"},    {archive.readings(), "Readings"},
        {archive.sinceDate(), "Since date"}, {archive.untilDate(), "Until date"},
        {archive.searchField(), "Search"},   {archive.openButton(), "Open"},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
    // On Linux a combo box reads its choice as its name and is labelled by a relation.
    const auto labels =
        QAccessible::queryAccessibleInterface(archive.serialFilter())->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), "Serial:");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(archive.missions());
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 4);
    EXPECT_EQ(table->tableInterface()->columnCount(), 11);
    // A cell reads its text and its column's title.
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 1);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    EXPECT_EQ(cell->text(QAccessible::Name), "KT430");
    const auto headers = cell->tableCellInterface()->columnHeaderCells();
    // Qt makes these afresh and keeps none: handed to its cache, which deletes them.
    for (QAccessibleInterface* header : headers) QAccessible::registerAccessibleInterface(header);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), "Model");
}

// Counts the times a widget comes into view.
struct ShowCounter : QObject {
    int shows = 0;
    explicit ShowCounter(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        shows += e->type() == QEvent::Show;
        return false;
    }
};

void accessibleAction(QWidget* w, const QString& action) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_TRUE(a && a->actionInterface());
    ASSERT_TRUE(a->actionInterface()->actionNames().contains(action));
    a->actionInterface()->doAction(action);
}

void sendKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// The Select Interface dialog shown, with its radio buttons and one control of each part.
struct InterfaceDialog {
    CSelectInterfaceDlg dialog{1};
    QAbstractButton* device = ui::findCtrl<QAbstractButton>(&dialog, 1006);
    QAbstractButton* image = ui::findCtrl<QAbstractButton>(&dialog, 1007);
    QWidget* com1 = ui::findCtrl<QWidget>(&dialog, 1010);
    QWidget* kt430 = ui::findCtrl<QWidget>(&dialog, 1004);
    ShowCounter com1Shown{com1}, kt430Shown{kt430};
    QSize collapsed;

    InterfaceDialog() {
        dialog.show();
        collapsed = dialog.size();
    }
    // The port part widens the dialog, the image part lengthens it; the other part is off.
    void expectPorts(int times, const char* how) const {
        EXPECT_TRUE(com1->isVisible() && com1->isEnabled()) << how;
        EXPECT_FALSE(kt430->isVisible() || kt430->isEnabled()) << how;
        EXPECT_GT(dialog.width(), collapsed.width()) << how;
        EXPECT_EQ(dialog.height(), collapsed.height()) << how;
        EXPECT_EQ(com1Shown.shows, times) << how;
    }
    void expectImage(int times, const char* how) const {
        EXPECT_TRUE(kt430->isVisible() && kt430->isEnabled()) << how;
        EXPECT_FALSE(com1->isVisible() || com1->isEnabled()) << how;
        EXPECT_EQ(dialog.width(), collapsed.width()) << how;
        EXPECT_GT(dialog.height(), collapsed.height()) << how;
        EXPECT_EQ(kt430Shown.shows, times) << how;
    }
};

// A screen reader toggles a radio button without clicking it; the part follows
// the selection however it is made, once per switch.
TEST(Accessibility, SelectInterfacePartFollowsTheRadioButtonsHoweverSelected) {
    const struct {
        const char* how;
        std::function<void(QAbstractButton*)> select;
    } ways[] = {
        {"click", [](QAbstractButton* b) { b->click(); }},
        {"toggle action",
         [](QAbstractButton* b) { accessibleAction(b, QAccessibleActionInterface::toggleAction()); }},
        {"setChecked", [](QAbstractButton* b) { b->setChecked(true); }},
        {"space key", [](QAbstractButton* b) { sendKey(b, Qt::Key_Space); }},
    };
    for (const auto& way : ways) {
        InterfaceDialog d;
        way.select(d.device);
        EXPECT_TRUE(d.device->isChecked()) << way.how;
        d.expectPorts(1, way.how);
        way.select(d.image);
        EXPECT_TRUE(d.image->isChecked() && !d.device->isChecked()) << way.how;
        d.expectImage(1, way.how);
        way.select(d.device);
        d.expectPorts(2, way.how);
        way.select(d.device);  // already selected: nothing moves
        d.expectPorts(2, way.how);
    }
}

TEST(Accessibility, SelectInterfaceArrowKeysMoveBetweenTheParts) {
    InterfaceDialog d;
    d.dialog.activateWindow();
    QCoreApplication::processEvents();
    d.device->click();
    d.device->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d.device);
    sendKey(d.device, Qt::Key_Down);
    EXPECT_TRUE(d.image->isChecked());
    d.expectImage(1, "down");
    sendKey(d.image, Qt::Key_Up);
    EXPECT_TRUE(d.device->isChecked());
    d.expectPorts(2, "up");
}

TEST(Accessibility, ThePictureButtonOfTheShownPageIsChecked) {
    test::ShellRig rig;
    rig.writeImage("KT430.img", test::kt430_mission_image());
    rig.prompter.dialogAnswers = {test::chooseKT430()};
    CKT43xDlg window(rig.link);
    window.OnInitDialog();
    test::ShellRig::detect(window);
    for (int id = main_ctrl::kDateTimeButton; id <= main_ctrl::kAboutButton; ++id) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(window.button(id));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_EQ(a->role(), QAccessible::Button) << id;
        EXPECT_EQ(a->state().checked, id == main_ctrl::kMissionButton) << id;
    }
}

}  // namespace
}  // namespace kt43x
