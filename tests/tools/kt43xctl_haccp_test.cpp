// `report ... --haccp KEY=TEXT`: the real tool takes what the HACCP dialog
// takes and what the report fonts print, and refuses the rest by name.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

using kt43x::test::run_command;

// Runs report with one --haccp text at a time and checks refusals by the whole error text and the
// absence of a PDF, accepted texts by reading the PDF back through pdftotext. The CtlHaccp fixture
// gives each test its own folder but a single output path, so a PDF from one case must be gone
// before the next. Times repeats a multi-byte UTF-8 character, which the string constructor taking
// a count and a char cannot do.
std::string Times(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

struct CtlHaccp : ::testing::Test {
    kt43x::test::TempFolder folder;
    std::string pdf() const { return (folder.path / "r.pdf").string(); }
    kt43x::test::CommandResult report(const std::string& kind, const std::string& haccp) const {
        return run_command({KT43XCTL, "--builtin", "report", kind, "--haccp", haccp, "-o", pdf()});
    }
};

TEST_F(CtlHaccp, TextsTheDialogWouldNotTakeOrTheFontsCannotPrintAreRefused) {
    struct Case {
        std::string haccp;
        std::string message;
    };
    // The limit counts characters, not bytes: 129 three-byte ideographs are 387 bytes, yet the
    // message says 129. A lone \xE9 announces a three-byte sequence that does not follow, so it is
    // not UTF-8; \xCD\xB8 is well formed, decodes to U+0378 and is refused only because of the
    // fonts.
    const Case cases[] = {
        {"notes=" + std::string(10000, 'x'),
         "kt43xctl: --haccp notes (Corrective action or notes) takes at most 128 characters, not 10000\n"},
        {"notes=" + std::string(129, 'x'),
         "kt43xctl: --haccp notes (Corrective action or notes) takes at most 128 characters, not 129\n"},
        {"name=" + Times("\xE5\x86\xB7", 129),
         "kt43xctl: --haccp name (Name of processor or importer) takes at most 128 characters, not 129\n"},
        {"product=caf\xE9", "kt43xctl: --haccp product (Description of product) is not UTF-8 text\n"},
        {"code=L\t17",
         "kt43xctl: --haccp code (Production Code) holds U+0009, which the report fonts cannot print\n"},
        {"location=Dock \xCD\xB8",
         "kt43xctl: --haccp location (Location of processor or importer) holds U+0378, which the report "
         "fonts "
         "cannot print\n"},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"datalog", "alarms"}) {
            const auto result = report(kind, c.haccp);
            EXPECT_NE(result.exit_code, 0) << kind << " " << c.message;
            EXPECT_EQ(result.err, c.message) << kind;
            EXPECT_FALSE(std::filesystem::exists(pdf())) << kind << " " << c.message;
        }
    }
}

TEST_F(CtlHaccp, FullFieldsAndIdeographsPrint) {
    struct Case {
        std::string haccp;
        std::string printed;  // what pdftotext gives back, blanks and line ends taken out
    };
    // The first and third texts sit exactly on the limit: 64 pairs make 128 ideographs in 384
    // bytes. The second shows that a line break is accepted and that the text follows its label.
    const Case cases[] = {
        {"notes=" + std::string(128, 'n'), std::string(128, 'n')},
        {"notes=line one\nline two", "Correctiveactionornotes:lineonelinetwo"},
        {"name=" + Times("\xE5\x86\xB7\xE5\x87\x8D", 64), Times("\xE5\x86\xB7\xE5\x87\x8D", 64)},
        {"product=\xED\x95\x9C\xEA\xB5\xAD \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",
         "\xED\x95\x9C\xEA\xB5\xAD\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},
    };
    for (const auto& c : cases) {
        const auto result = report("datalog", c.haccp);
        ASSERT_EQ(result.exit_code, 0) << result.err;
        std::string text = run_command({KT43X_PDFTOTEXT, pdf(), "-"}).out;
        // Long texts may wrap, so the breaks depend on the layout. Erasing single bytes cannot
        // damage an ideograph, since every byte of a multi-byte UTF-8 character is 0x80 or above.
        std::erase_if(text, [](char ch) { return ch == ' ' || ch == '\n'; });
        EXPECT_NE(text.find(c.printed), std::string::npos) << c.printed;
        // Otherwise a later run that wrote nothing could be judged by this PDF.
        std::filesystem::remove(pdf());
    }
}

}  // namespace
