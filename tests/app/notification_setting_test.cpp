// The desktop notifications' setting in Select Source: on by default, stored
// when the dialog is accepted, and shown as stored when it opens again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "app/select_source_dialog.h"
#include "shell_rig.h"
#include "support/dialog_ctrl.h"

namespace kt43x {
namespace {

using test::ctrl;

TEST(NotificationSetting, SelectSourceStoresItWhenAccepted) {
    const struct {
        bool on;
        int button;  // OK (1) or Cancel (2)
        bool stored;
    } cases[] = {{false, 1, true}, {true, 1, true}, {false, 2, false}};
    for (const auto& c : cases) {
        test::ShellRig rig;
        CSelectSourceDlg dialog(false, "", true);
        auto* box = ctrl<QCheckBox>(dialog, CSelectSourceDlg::kNotifications);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Show desktop notifications");
        EXPECT_TRUE(box->isChecked()) << "on by default";
        box->setChecked(c.on);
        ctrl<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(rig.profileValue("Notifications").isValid(), c.stored) << c.button;
        if (c.stored) {
            EXPECT_EQ(rig.profileValue("Notifications").toBool(), c.on);
        }
        CSelectSourceDlg again(false, "", true);
        EXPECT_EQ(ctrl<QCheckBox>(again, CSelectSourceDlg::kNotifications)->isChecked(),
                  c.stored ? c.on : true);
    }
}

}  // namespace
}  // namespace kt43x
