// Screen readers and UI automation see every control by name, as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "app/about_dialog.h"
#include "app/device_not_found_dialog.h"
#include "app/memory_to_file_dialog.h"
#include "app/select_source_dialog.h"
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
    CDeviceNotFoundDlg notFound;
    EXPECT_EQ(unnamedControls(notFound), std::vector<std::string>{});
    CMemoryToFile dump(rig.link);
    EXPECT_EQ(unnamedControls(dump), std::vector<std::string>{});
    CAboutDlg about;
    EXPECT_EQ(unnamedControls(about), std::vector<std::string>{});
}

}  // namespace
}  // namespace kt43x
