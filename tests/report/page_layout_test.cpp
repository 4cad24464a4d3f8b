/*
 * Checks where the report's titles, lines, footers, graph and hash land on a page, in device
 * pixels. LayOutPage takes the lines it places off the front of the deque it is given, so the
 * pages of a report must be laid out in order with the same deque until one says it is done. Tests
 * of line breaking pass a function that measures text, which makes the break positions exact
 * without a real font. A test that compares two layouts needs a deque for each.
 */
#include "report/page_layout.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// Letter at 600 dpi, the whole sheet printable.
const PageMetrics kLetter600{5100, 6600, 600};

std::deque<std::string> Lines(int count) {
    std::deque<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

}  // namespace

TEST(ReportLayout, SeventyOneLinesFillA600DpiPage) {
    EXPECT_EQ(kLetter600.lineHeight(), 85);
    // The bound is five line heights above the sheet's lower edge: 6600 - 5 * 85 = 6175.
    EXPECT_EQ(kLetter600.bound(), 6175);
    auto lines = Lines(72);
    const ReportPage first = LayOutPage(ReportKind::Text, kLetter600, 1, "Title", lines, std::nullopt);
    EXPECT_EQ(first.title, (PlacedText{"Title", 2550, 85}));
    ASSERT_EQ(first.lines.size(), 71u);
    EXPECT_EQ(first.lines.front(), (PlacedText{"Line 1", 230, 170}));
    EXPECT_EQ(first.lines.back(), (PlacedText{"Line 71", 230, 6120}));
    EXPECT_FALSE(first.done);
    // The title and the footer are placed at 2550, half of the sheet's 5100. Integer division
    // makes 600 / 14 equal 42, so the footer is at 6473.
    EXPECT_EQ(first.footer, (PlacedText{"Page 1", 2550, 6600 - 600 / 14 - 85}));

    const ReportPage second = LayOutPage(ReportKind::Text, kLetter600, 2, "Title", lines, std::nullopt);
    ASSERT_EQ(second.lines.size(), 1u);
    EXPECT_EQ(second.lines.front(), (PlacedText{"Line 72", 230, 170}));
    EXPECT_TRUE(second.done);
    EXPECT_EQ(second.footer->text, "Page 2");
    EXPECT_TRUE(lines.empty());
}

TEST(ReportLayout, FooterPagesAndGraphPlacement) {
    struct Case {
        const char* name;
        ReportKind kind;
        int lines;
        std::optional<int> graphBottom;
        std::size_t firstPageLines;
        bool firstDone;
        bool firstFooter;
    };
    const Case cases[] = {
        {"one page has no number", ReportKind::Text, 3, std::nullopt, 3, true, false},
        {"no lines: the title only", ReportKind::Text, 0, std::nullopt, 0, true, false},
        {"the last line passes the bound", ReportKind::Text, 71, std::nullopt, 71, false, true},
        {"graph and no lines", ReportKind::Graph, 0, 3530, 0, true, false},
        {"lines start under the graph", ReportKind::Graph, 30, 3530, 30, true, false},
        {"a graph page holds fewer lines", ReportKind::Graph, 40, 3530, 32, false, true},
        {"the last line ends on the bound: still one page", ReportKind::Graph, 31, 6175 - 31 * 85, 31, true,
         false},
    };
    for (const auto& c : cases) {
        auto lines = Lines(c.lines);
        const ReportPage page = LayOutPage(c.kind, kLetter600, 1, "T", lines, c.graphBottom);
        EXPECT_EQ(page.lines.size(), c.firstPageLines) << c.name;
        EXPECT_EQ(page.done, c.firstDone) << c.name;
        EXPECT_EQ(page.footer.has_value(), c.firstFooter) << c.name;
        if (!page.lines.empty()) {
            // Without a graph the lines start two line heights down, at 170, under the title.
            EXPECT_EQ(page.lines.front().y, c.graphBottom.value_or(170)) << c.name;
        }
    }

    // A later page carries its number even when it has no lines, which is what follows a page
    // whose last line passed the bound.
    auto none = Lines(0);
    const ReportPage footerOnly = LayOutPage(ReportKind::Graph, kLetter600, 2, "T", none, std::nullopt);
    EXPECT_TRUE(footerOnly.done);
    EXPECT_TRUE(footerOnly.lines.empty());
    EXPECT_EQ(footerOnly.footer, (PlacedText{"Page 2", 2550, 6600 - 42 - 85}));

    const Box box = GraphBox(kLetter600);
    EXPECT_EQ(box.left, 230);
    EXPECT_EQ(box.top, 230);
    EXPECT_EQ(box.right, 5100 - 230);
    // The box reaches one margin below the middle of the sheet, 3300 + 230 = 3530, the graph
    // bottom used in the cases above.
    EXPECT_EQ(box.bottom, 3300 + 230);
}

namespace {

// 40 pixels a character (UTF-8 code point), so 116 fit the 4640-pixel room of a Letter page.
int FortyEach(const std::string& text) {
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two bytes
    // C3 A9 measure 40 pixels, not 80.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return 40 * characters;
}

std::string Times(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The texts of the lines a page lays out for the one line.
std::vector<std::string> Wrapped(const std::string& line) {
    std::deque<std::string> lines{line};
    // One page is enough only while the line breaks into at most 71 pieces; further pieces would
    // stay in the deque and be missing from the result.
    const ReportPage page = LayOutPage(ReportKind::Text, kLetter600, 1, "T", lines, std::nullopt, FortyEach);
    std::vector<std::string> texts;
    for (const auto& placed : page.lines) texts.push_back(placed.text);
    return texts;
}

}  // namespace

TEST(ReportLayout, LongLinesBreakInsideTheRoom) {
    // The room is the sheet's width less a margin on both sides: 5100 - 2 * 230 = 4640.
    EXPECT_EQ(kLetter600.lineRoom(), 4640);
    const std::string word = "word ";  // 5 characters
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::string> wrapped;
    };
    // The counts follow from 116 characters to a piece. The 22 words and "end" make 113, and all
    // five blanks after them vanish at the break. "Description of product: " takes 24, leaving 92
    // ideographs for the first piece. In the last case 58 syllables with 57 blanks make 115; the
    // blank at the break goes, while the one that ends the whole line stays.
    const Case cases[] = {
        {"a line of the room's width stays whole", std::string(116, 'x'), {std::string(116, 'x')}},
        {"one more character breaks it", std::string(117, 'x'), {std::string(116, 'x'), "x"}},
        {"a word without a blank breaks where the room ends",
         std::string(300, 'n'),
         {std::string(116, 'n'), std::string(116, 'n'), std::string(68, 'n')}},
        {"after the last blank that fits; blanks at the break go",
         Times(word, 22) + "end" + std::string(5, ' ') + "next",
         {Times(word, 22) + "end", "next"}},
        {"a word that would cross the edge moves down whole",
         "Corrective action or notes: " + std::string(100, 'y'),
         {"Corrective action or notes:", std::string(100, 'y')}},
        {"characters of several bytes are never cut",
         Times("\xC3\xA9", 200),
         {Times("\xC3\xA9", 116), Times("\xC3\xA9", 84)}},
        {"ideographs break between any two, not at the blank before them",
         "Description of product: " + Times("\xE5\x86\xB7", 120),
         {"Description of product: " + Times("\xE5\x86\xB7", 92), Times("\xE5\x86\xB7", 28)}},
        {"a blank is a break among ideographs too",
         Times("\xED\x95\x9C ", 60),
         {Times("\xED\x95\x9C ", 57) + "\xED\x95\x9C", Times("\xED\x95\x9C ", 2)}},
    };
    for (const auto& c : cases) EXPECT_EQ(Wrapped(c.line), c.wrapped) << c.name;
}

TEST(ReportLayout, TheRestOfABrokenLineFlowsOnToTheNextPage) {
    // 70 lines, then one of three pieces: the page takes 71 lines, so two pieces go on.
    auto lines = Lines(70);
    lines.push_back(std::string(300, 'z'));
    lines.push_back("after");
    const ReportPage first = LayOutPage(ReportKind::Text, kLetter600, 1, "T", lines, std::nullopt, FortyEach);
    ASSERT_EQ(first.lines.size(), 71u);
    EXPECT_EQ(first.lines.back(), (PlacedText{std::string(116, 'z'), 230, 6120}));
    EXPECT_FALSE(first.done);
    // The same deque hands over the two unplaced pieces, and they must come before "after".
    const ReportPage second =
        LayOutPage(ReportKind::Text, kLetter600, 2, "T", lines, std::nullopt, FortyEach);
    ASSERT_EQ(second.lines.size(), 3u);
    EXPECT_EQ(second.lines[0], (PlacedText{std::string(116, 'z'), 230, 170}));
    EXPECT_EQ(second.lines[1], (PlacedText{std::string(68, 'z'), 230, 255}));
    EXPECT_EQ(second.lines[2].text, "after");
    EXPECT_TRUE(second.done);
}

TEST(ReportLayout, ASealedReportShowsItsHashOnEveryPageAboveTheFooter) {
    // The hash line has 8 + 64 = 72 characters, which measure 2880 pixels and so need no break.
    const std::string hash = "SHA-256 " + std::string(64, 'f');
    struct Case {
        const char* name;
        ReportKind kind;
        int lines;
        std::optional<int> graphBottom;
        int pages;
    };
    const Case cases[] = {
        {"one text page, without a page number", ReportKind::Text, 3, std::nullopt, 1},
        {"the graph's page alone", ReportKind::Graph, 0, 3530, 1},
        {"a graph page and a text page", ReportKind::Graph, 40, 3530, 2},
        {"three text pages", ReportKind::Text, 150, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        auto sealed = Lines(c.lines);
        auto plain = Lines(c.lines);
        for (int number = 1; number <= c.pages; ++number) {
            // Only the first page carries the graph, so the lines of later pages start at 170
            // again.
            const std::optional<int> graph = number == 1 ? c.graphBottom : std::nullopt;
            const ReportPage page = LayOutPage(c.kind, kLetter600, number, "T", sealed, graph, FortyEach, hash);
            const ReportPage unsealed = LayOutPage(c.kind, kLetter600, number, "T", plain, graph, FortyEach);
            EXPECT_EQ(page.done, number == c.pages) << c.name << " page " << number;
            ASSERT_TRUE(page.seal) << c.name << " page " << number;
            const int footerY = c.kind == ReportKind::Graph ? 6600 - 42 - 85 : 6600 - 600 / 14 - 85;
            // With the footer at 6473 the seal is at 6388. The lowest line of a full page ends at
            // 6205, or at 6250 under the graph, so the seal takes no room from the lines.
            EXPECT_EQ(*page.seal, (PlacedText{hash, 230, footerY - 85})) << c.name << " page " << number;
            EXPECT_LE(FortyEach(hash), kLetter600.lineRoom()) << c.name;
            if (!page.lines.empty()) {
                EXPECT_LE(page.lines.back().y + 85, page.seal->y) << c.name << " page " << number;
            }
            // Otherwise the page is the unsealed one.
            EXPECT_FALSE(unsealed.seal) << c.name;
            EXPECT_EQ(page.lines, unsealed.lines) << c.name;
            EXPECT_EQ(page.footer, unsealed.footer) << c.name;
            EXPECT_EQ(page.title, unsealed.title) << c.name;
        }
        EXPECT_TRUE(sealed.empty()) << c.name;
    }
}

TEST(ReportLayout, ALongSignatureCommentWrapsAsAnyLine) {
    // With its blank the head takes 56 characters. Seven words add 6 * 8 + 7 = 55, giving 111, and
    // an eighth would need 119. The other 13 words go to the second piece.
    const std::string head = "Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC:";
    // 56 characters, then 20 words: 7 of them fit the 116 characters of the room.
    const std::string comment = Times("checked ", 19) + "checked";
    EXPECT_EQ(Wrapped(head + " " + comment),
              (std::vector<std::string>{head + " " + Times("checked ", 6) + "checked",
                                        Times("checked ", 12) + "checked"}));
}
