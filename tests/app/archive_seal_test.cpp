// A signed reading opened from the Archive window: its seal, read on the
// archive's thread with the image, goes with it into the pages' reports.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>

#include "app/main_window.h"
#include "app/main_window_ids.h"
#include "archive/audit_trail.h"
#include "archive/mission_archive.h"
#include "archive_rig.h"
#include "widgets/icon_button.h"

namespace kt43x {
namespace {

using test::ArchiveRig;

// Open works on what the listing has selected, so the first settle must come before the click; the
// image comes from the archive's thread, so the second must come before result() is read. The
// detect afterwards builds the session for the newly opened source.
void openFirstListed(ArchiveRig& rig, CKT43xDlg& window) {
    rig.prompter.dialogAnswers = {[&](QDialog& d) {
        auto& dialog = dynamic_cast<CArchiveDlg&>(d);
        EXPECT_TRUE(test::settle(dialog));
        dialog.openButton()->click();
        EXPECT_TRUE(test::settle(dialog));
        return d.result();
    }};
    window.button(main_ctrl::kArchiveButton)->click();
    test::ShellRig::detect(window);
}

TEST(ArchiveSeal, ASignedReadingOpensWithItsSignaturesAndAnUnsignedOneWithout) {
    for (const bool signedReading : {true, false}) {
        SCOPED_TRACE(signedReading ? "signed" : "unsigned");
        // A new rig for each round keeps the signatures of the signed round out of the unsigned
        // one.
        ArchiveRig rig;
        // The first mission listed, newest start first, is the one Open takes.
        const auto& first = rig.stored[2];
        std::vector<std::string> expected;
        if (signedReading) {
            std::string why;
            auto archive = archive::open_archive(rig.file, &why);
            ASSERT_TRUE(archive) << why;
            // The local variable does not hide the namespace here: a name before :: is looked up
            // among namespaces and types only.
            const auto actor = archive::local_actor("kt43x");
            for (const auto& [meaning, comment] : {std::pair{"Reviewed", "checked"}, std::pair{"Approved", ""}}) {
                // The expected lines are made from the entries sign returns, in signing order, so
                // Reviewed must come before Approved in the seal too.
                const auto entry = archive->sign(first.mission, first.reading, meaning, comment, actor, &why);
                ASSERT_TRUE(entry) << why;
                expected.push_back(archive::signature_line(*entry));
            }
        }
        rig.writeImage("KT430.img", test::kt430_mission_image());
        rig.prompter.dialogAnswers = {test::chooseKT430()};
        CKT43xDlg window(rig.link);
        ASSERT_TRUE(window.OnInitDialog());
        test::ShellRig::detect(window);
        openFirstListed(rig, window);
        const auto& seal = window.session().seal;
        // Without signatures there is no seal at all, rather than a seal with an empty list.
        ASSERT_EQ(seal.has_value(), signedReading);
        if (seal) {
            EXPECT_EQ(seal->sha256, first.facts.sha256);
            EXPECT_EQ(seal->signatures, expected);
        }
    }
}

}  // namespace
}  // namespace kt43x
