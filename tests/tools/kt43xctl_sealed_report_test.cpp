// The printed reports of a signed archived reading from kt43xctl: its
// signatures after the status lines and its hash on every page; in a
// comparison after that mission's figures. Unsigned readings print as before.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <regex>

#include "archive/audit_trail.h"
#include "archive/mission_archive.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

// Archives one signed and one unsigned reading in a temporary SQLite file, lets kt43xctl print
// them as PDF, and searches the text that pdftotext extracts. SealRig hands the same archive path
// to each command, so missions stored by one call are found by the next. The signatures are added
// in-process through the archive library, between the archiving and the reports. The folder member
// must stay ahead of the archive path, whose initialiser uses it.
struct SealRig {
    test::TempFolder folder;
    std::string archive = (folder.path / "archive.sqlite").string();

    test::CommandResult ctl(std::vector<std::string> args) {
        args.insert(args.begin(), {KT43XCTL, "--archive", archive});
        return test::run_command(args);
    }
    std::string file(const std::string& name) { return (folder.path / name).string(); }
};

// Giving the same number as first and last page limits the extraction to that page; the final dash
// sends the text to standard output.
std::string PageText(const std::string& pdf, int page) {
    return test::run_command({KT43X_PDFTOTEXT, "-layout", "-f", std::to_string(page), "-l", std::to_string(page),
                              pdf, "-"})
        .out;
}

// Without a Pages line the result is -1, which fails the caller's minimum instead of letting its
// page loop pass without a check.
int PageCount(const std::string& pdf) {
    std::smatch m;
    const std::string info = test::run_command({KT43X_PDFINFO, pdf}).out;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

std::string AllText(const std::string& pdf) { return test::run_command({KT43X_PDFTOTEXT, "-layout", pdf, "-"}).out; }

TEST(CtlSealedReport, ASignedReadingsReportsCarryItsSignaturesAndHash) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // QCoreApplication keeps referring to argc and argv, so both are locals that outlive it.
    QCoreApplication application(argc, argv);
    SealRig rig;
    ASSERT_EQ(rig.ctl({"--image", KT43X_DEFAULT_KT431, "archive"}).exit_code, 0);  // mission 1, signed
    ASSERT_EQ(rig.ctl({"--image", KT43X_DEFAULT_KT430, "archive"}).exit_code, 0);  // mission 2, not
    std::string why;
    // The variable hides the namespace of the same name, yet archive:: below still compiles,
    // because lookup before :: ignores variables.
    auto archive = archive::open_archive(rig.archive, &why);
    ASSERT_TRUE(archive) << why;
    const auto actor = archive::local_actor("kt43xctl");
    std::vector<std::string> lines;
    std::string sha;
    // The second signature has an empty comment, so both forms of the printed line are covered.
    for (const auto& [meaning, comment] : {std::pair{"Reviewed", "checked"}, std::pair{"Released", ""}}) {
        const auto entry = archive->sign(1, std::nullopt, meaning, comment, actor, &why);
        ASSERT_TRUE(entry) << why;
        lines.push_back(archive::signature_line(*entry));
        sha = entry->readingSha256;
    }
    // Closes this process's handle before kt43xctl opens the same file again.
    archive.reset();
    // A SHA-256 is 32 bytes, so 64 hex digits. An empty string here would weaken the page searches
    // below to the bare label.
    ASSERT_EQ(sha.size(), 64u);

    for (const std::string kind : {"datalog", "histogram", "alarms"}) {
        SCOPED_TRACE(kind);
        const std::string pdf = rig.file(kind + ".pdf");
        const auto r = rig.ctl({"--archived", "1", "report", kind, "--tabulated", "-o", pdf});
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string text = AllText(pdf);
        const auto status = text.find("Device Status Information:");
        const auto signatures = text.find("Signatures:");
        ASSERT_NE(status, std::string::npos);
        ASSERT_NE(signatures, std::string::npos);
        EXPECT_LT(status, signatures);
        // Each search starts where the previous line was found, so the signatures must appear in
        // the order of signing.
        auto at = signatures;
        for (const auto& line : lines) {
            const auto found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << line;
            at = found;
        }
        const int pages = PageCount(pdf);
        // The datalog has to run to a second page, or the check for the hash on every page would
        // prove nothing beyond the first.
        ASSERT_GE(pages, kind == "datalog" ? 2 : 1);
        for (int page = 1; page <= pages; ++page)
            EXPECT_NE(PageText(pdf, page).find("SHA-256 " + sha), std::string::npos) << "page " << page;

        const std::string plainPdf = rig.file(kind + "-unsigned.pdf");
        ASSERT_EQ(rig.ctl({"--archived", "2", "report", kind, "-o", plainPdf}).exit_code, 0);
        const std::string plain = AllText(plainPdf);
        EXPECT_EQ(plain.find("Signatures:"), std::string::npos);
        EXPECT_EQ(plain.find("SHA-256"), std::string::npos);
    }

    const std::string pdf = rig.file("compare.pdf");
    // The signed mission is named second, so a signature block printed too early, with the first
    // mission, can be told apart.
    const auto c = rig.ctl({"compare", "--mission", "2", "--mission", "1", "--align", "start", "-o", pdf});
    ASSERT_EQ(c.exit_code, 0) << c.err;
    const std::string text = AllText(pdf);
    const auto second = text.find("2. ");
    ASSERT_NE(second, std::string::npos);
    // Equal positions mean that no block stands before the second mission. They would also be
    // equal if there were none at all, which the assertion on at rules out.
    EXPECT_EQ(text.find("Signatures:"), text.find("Signatures:", second)) << "only the signed mission's";
    auto at = text.find("Signatures:", second);
    ASSERT_NE(at, std::string::npos);
    for (const auto& line : lines) {
        at = text.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_NE(text.find("SHA-256 " + sha, second), std::string::npos);
}

}  // namespace
}  // namespace kt43x
