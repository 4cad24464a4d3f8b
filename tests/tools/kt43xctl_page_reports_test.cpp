// kt43xctl's reports against the pages' own: each page of the default
// images saves its report as PDF, the tool prints the same report from the
// same image, and the two read the same, page for page.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <functional>
#include <memory>

#include "link/image_file.h"
#include "pages/alarmlog/alarm_log_page.h"
#include "pages/datalog/datalog_page.h"
#include "pages/histogram/histogram_page.h"
#include "support/page_rig.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/ctrl_id.h"

namespace kt43x {
namespace {

// EXPECT, not ASSERT, because ASSERT can't be used in a function that returns a value. A load that
// fails is recorded and the test goes on with the image, which starts out zeroed.
DeviceMemoryImage ImageOf(const char* file) {
    DeviceMemoryImage image{};
    EXPECT_EQ(load_image_file(file, image), 0) << file;
    return image;
}

// A page of the model over its default image on a stand-in port; each case makes its own page.
struct PageRig : test::PageRig<CTabPageDialog> {
    PageRig(const char* image, RecorderModel model) : test::PageRig<CTabPageDialog>(ImageOf(image), model) {
        session.channel_states = {true, true, true, false};
    }
    // Save as PDF into the file, answering the questions as the tool's report
    // has them: no HACCP information, no cursor lines, tabulated data or not.
    void savePdf(const std::string& pdf, bool tabulated) {
        // The answers are queued here and used later, when the page's OnSavePdf() asks, so
        // savePdf() has to be called before it. The first dialog is rejected, which leaves out the
        // HACCP information; the second is the one with the report options.
        prompter.fileAnswers = {QString::fromStdString(pdf)};
        prompter.messageAnswers = {QMessageBox::Ok};  // "PATH Saved."
        prompter.dialogAnswers = {[](QDialog&) { return int(QDialog::Rejected); },
                                  [tabulated](QDialog& d) {
                                      // The lambda holds tabulated by value, since it runs after
                                      // savePdf() has returned. A checkbox is changed just where
                                      // the dialog enables it, but both must exist, as the
                                      // pointers are used at once.
                                      if (auto* cursor = ui::findCtrl<QCheckBox>(&d, 1019);
                                          cursor->isEnabled())
                                          cursor->setChecked(false);
                                      if (auto* rows = ui::findCtrl<QCheckBox>(&d, 1024); rows->isEnabled())
                                          rows->setChecked(tabulated);
                                      // The click ends the dialog through its own code, and the
                                      // result it set is handed back as the answer.
                                      ui::findCtrl<QPushButton>(&d, 1)->click();
                                      return d.result();
                                  }};
    }
};

// Reads the page's recorder data, then saves its report as PDF.
using PageReport = std::function<void(PageRig&, const std::string& pdf, bool tabulated)>;

template <class Page>
PageReport DatalogPage() {
    // The lambda returns void, as ASSERT needs, and a failed ASSERT leaves just the lambda. The
    // caller then finds no message from the page and stops the test itself.
    return [](PageRig& rig, const std::string& pdf, bool tabulated) {
        Page page(rig.context);
        test::place_page(page);
        // At least three ticks run before reading() is believed, because it can be false before
        // the reading has begun as well as after its end. The limit of 300 keeps a stuck read from
        // looping for ever, and the check that follows tells success from giving up.
        for (int i = 0; i < 300 && (i < 3 || page.control().reading()); ++i) page.OnTimer();
        ASSERT_TRUE(page.control().has_decoded());
        rig.savePdf(pdf, tabulated);
        page.OnSavePdf();
    };
}

template <class Page>
PageReport HistogramPage() {
    return [](PageRig& rig, const std::string& pdf, bool tabulated) {
        Page page(rig.context);
        test::place_page(page);
        // A page still asking for a refresh has not got its data, so the ticks go on while it
        // does, up to 300.
        for (int i = 0; i < 300 && page.RefreshRequested(); ++i) page.OnTimer();
        ASSERT_FALSE(page.RefreshRequested());
        rig.savePdf(pdf, tabulated);
        page.OnSavePdf();
    };
}

template <class Page>
PageReport AlarmLogPage() {
    return [](PageRig& rig, const std::string& pdf, bool tabulated) {
        Page page(rig.context);
        test::place_page(page);
        // A sample count above 0 is the sign that the mission has been read, so this needs an
        // image with samples; an empty one would use up the 300 ticks and fail.
        for (int i = 0; i < 300 && page.Document().mission().summary.samples == 0; ++i) page.OnTimer();
        ASSERT_GT(page.Document().mission().summary.samples, 0u);
        rig.savePdf(pdf, tabulated);
        page.OnSavePdf();
    };
}

std::string PdfText(const std::string& pdf) {
    const auto r = test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"});
    EXPECT_EQ(r.exit_code, 0) << pdf << ": " << r.err;
    return r.out;
}

TEST(CtlPageReports, TheToolPrintsTheReportsOfThePagesOfTheDefaultImages) {
    struct Case {
        const char* name;
        const char* image;
        RecorderModel model;
        const char* kind;
        bool tabulated;
        PageReport page;
    };
    const Case cases[] = {
        {"KT430 datalog", KT43X_DEFAULT_KT430, RecorderModel::KT430, "datalog", false,
         DatalogPage<CPageThreeDialog>()},
        {"KT430 datalog, tabulated", KT43X_DEFAULT_KT430, RecorderModel::KT430, "datalog", true,
         DatalogPage<CPageThreeDialog>()},
        {"KT431 datalog", KT43X_DEFAULT_KT431, RecorderModel::KT431, "datalog", false,
         DatalogPage<CPageEightDialog>()},
        {"KT430 histogram, tabulated", KT43X_DEFAULT_KT430, RecorderModel::KT430, "histogram", true,
         HistogramPage<CPageSevenDialog>()},
        {"KT431 histogram", KT43X_DEFAULT_KT431, RecorderModel::KT431, "histogram", false,
         HistogramPage<CPageNineDialog>()},
        {"KT430 alarm log", KT43X_DEFAULT_KT430, RecorderModel::KT430, "alarms", false,
         AlarmLogPage<CPageTwoDialog>()},
        {"KT431 alarm log", KT43X_DEFAULT_KT431, RecorderModel::KT431, "alarms", false,
         AlarmLogPage<CPageElevenDialog>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const std::string fromPage = (folder.path / "page.pdf").string();
        const std::string fromTool = (folder.path / "tool.pdf").string();
        {
            // The rig lives in a block of its own, so it is gone before the tool runs.
            PageRig rig(c.image, c.model);
            c.page(rig, fromPage, c.tabulated);
            // ASSERT, because messages[0] is read next, and a page that saved nothing could leave
            // the list empty.
            ASSERT_EQ(rig.prompter.messages.size(), 1u);
            EXPECT_EQ(rig.prompter.messages[0].text.toStdString(), fromPage + " Saved.");
            EXPECT_EQ(rig.prompter.unexpected, 0);
        }
        std::vector<std::string> tool = {KT43XCTL, "--image", c.image, "report", c.kind, "-o", fromTool};
        if (c.tabulated) tool.push_back("--tabulated");
        const auto r = test::run_command(tool);
        ASSERT_EQ(r.exit_code, 0) << r.err;

        const std::string pageText = PdfText(fromPage);
        // Two empty texts would also be equal, so the page's report must first be shown to have
        // content. The comparison is of extracted text, so drawn lines and curves are not covered.
        EXPECT_NE(pageText.find("Device Status Information:"), std::string::npos) << pageText;
        EXPECT_EQ(PdfText(fromTool), pageText);
    }
}

}  // namespace
}  // namespace kt43x
