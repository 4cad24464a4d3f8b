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
    EXPECT_EQ(kLetter600.bound(), 6175);
    auto lines = Lines(72);
    const ReportPage first = LayOutPage(ReportKind::Text, kLetter600, 1, "Title", lines, std::nullopt);
    EXPECT_EQ(first.title, (PlacedText{"Title", 2550, 85}));
    ASSERT_EQ(first.lines.size(), 71u);
    EXPECT_EQ(first.lines.front(), (PlacedText{"Line 1", 230, 170}));
    EXPECT_EQ(first.lines.back(), (PlacedText{"Line 71", 230, 6120}));
    EXPECT_FALSE(first.done);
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
    };
    for (const auto& c : cases) {
        auto lines = Lines(c.lines);
        const ReportPage page = LayOutPage(c.kind, kLetter600, 1, "T", lines, c.graphBottom);
        EXPECT_EQ(page.lines.size(), c.firstPageLines) << c.name;
        EXPECT_EQ(page.done, c.firstDone) << c.name;
        EXPECT_EQ(page.footer.has_value(), c.firstFooter) << c.name;
        if (!page.lines.empty()) EXPECT_EQ(page.lines.front().y, c.graphBottom.value_or(170)) << c.name;
    }

    auto none = Lines(0);
    const ReportPage footerOnly = LayOutPage(ReportKind::Graph, kLetter600, 2, "T", none, std::nullopt);
    EXPECT_TRUE(footerOnly.done);
    EXPECT_TRUE(footerOnly.lines.empty());
    EXPECT_EQ(footerOnly.footer, (PlacedText{"Page 2", 2550, 6600 - 42 - 85}));

    const Box box = GraphBox(kLetter600);
    EXPECT_EQ(box.left, 230);
    EXPECT_EQ(box.top, 230);
    EXPECT_EQ(box.right, 5100 - 230);
    EXPECT_EQ(box.bottom, 3300 + 230);
}
