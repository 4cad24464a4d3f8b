// What a printed page makes of long and non-Latin HACCP texts: read back
// from a real PDF with poppler's tools.
#include <gtest/gtest.h>

#include <regex>

#include "report/print_job.h"
#include "report/report_font.h"
#include "report/report_skeleton.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

using kt43x::test::run_command;

struct Word {
    std::string text;
    double xMax = 0;  // points
};

// Reads the whole document, since no page range is given, and keeps the words in the order
// pdftotext lists them. Their text is taken as it stands in the HTML, so entities are not decoded.
std::vector<Word> WordsOf(const std::string& pdf) {
    const std::string html = run_command({KT43X_PDFTOTEXT, "-bbox", pdf, "-"}).out;
    std::vector<Word> words;
    const std::regex word(R"re(<word xMin="[0-9.]+" yMin="[0-9.]+" xMax="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.push_back({(*it)[2], std::stod((*it)[1])});
    return words;
}

// Repeats whole pieces, so a multi-byte UTF-8 character given as the piece is never split.
std::string Times(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

TEST(ReportText, FullHaccpFieldsPrintInsideThePage) {
    // Each field at the dialog's limit: words, one long word, ideographs.
    const std::string notes = Times("cooled again ", 10).substr(0, report::kHaccpFieldLimit - 2) + "ok";
    // The name is 64 times two ideographs, which makes 128 UTF-16 units but 384 bytes. The notes
    // are cut from 130 characters to 126 and closed with "ok", again 128, so a lost ending would
    // be noticed.
    const report::HaccpInfo haccp{Times("\xE5\x86\xB7\xE5\x87\x8D", 64), std::string(128, 'L'), "Milk",
                                  Times("C", 128), notes};
    // Ties the lengths written out above to the real limit; if the limit changes, the test stops
    // here instead of quietly testing shorter fields.
    ASSERT_EQ(report::HaccpFieldLength(haccp.processorName), report::kHaccpFieldLimit);
    CTextPrintJob job;
    job.report.title = "HACCP";
    report::AppendHaccpBlock(job.report.ReportLines, haccp);

    kt43x::test::TempFolder folder;
    const std::string pdf = (folder.path / "haccp.pdf").string();
    ASSERT_EQ(job.PrintText(PdfFile(pdf)), PrintOutcome::Printed);

    // Letter is 612 points wide; the lines keep the graph's margin on the right.
    const std::vector<Word> words = WordsOf(pdf);
    ASSERT_FALSE(words.empty());
    // Words are joined without separators, because wrapping may split a long field at places that
    // the test does not predict.
    std::string all;
    for (const Word& w : words) {
        // The bound is 592 points, which leaves at least 20 points free at the right edge.
        EXPECT_LT(w.xMax, 612.0 - 20.0) << w.text;
        all += w.text;
    }
    // Nothing is lost over the edge: every character comes back, in order.
    std::string expected;
    // Each field is searched for alone, as labels stand between them on the page. Spaces are
    // dropped to match the joined words; removing them byte by byte is sound because no multi-byte
    // UTF-8 character contains the byte of a space.
    for (const std::string& field :
         {haccp.processorName, haccp.processorLocation, haccp.productionCode, notes}) {
        for (const char c : field)
            if (c != ' ') expected += c;
        EXPECT_NE(all.find(expected), std::string::npos) << field;
        expected.clear();
    }
}

TEST(ReportText, WhatTheReportFontsCannotPrint) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<char32_t> unprintable;
    };
    // Some literals are split in two because a hex escape takes in every hex digit that follows:
    // "\x07b" would be one character. The expected value is the code point, not a byte: 0xCD 0xB8
    // decodes to U+0378.
    const Case cases[] = {
        {"Latin",
         "Caf\xC3\xA9 L-17 / 23.5 \xC2\xB0"
         "C",
         std::nullopt},
        {"Chinese and Japanese from the fallback face", "\xE5\x86\xB7\xE5\x87\x8D \xE3\x83\x86\xE3\x82\xB9",
         std::nullopt},
        {"Korean from the fallback face", "\xED\x95\x9C\xEA\xB5\xAD", std::nullopt},
        {"a control character",
         "a\x07"
         "b",
         U'\x07'},
        {"a line break", "a\nb", U'\n'},
        {"a C1 control", "a\xC2\x85", U'\x85'},
        {"an unassigned code point", "ok \xCD\xB8", U'\x378'},
        {"a private use character", "\xF4\x8F\xBF\xBD", U'\U0010FFFD'},
    };
    // An empty optional means that the whole text can be printed.
    for (const auto& c : cases) EXPECT_EQ(FirstUnprintableCharacter(c.text), c.unprintable) << c.name;
}

}  // namespace
