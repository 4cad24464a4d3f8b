#include "report/report_skeleton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace report;
using ::testing::ElementsAre;

TEST(ReportSkeleton, StatusBlockOnlyWithStatusLines) {
    std::deque<std::string> lines;
    AppendStatusBlock(lines, {});
    EXPECT_TRUE(lines.empty());
    AppendStatusBlock(lines, {"Sample Rate (mins): 10"});
    EXPECT_THAT(lines, ElementsAre(kRuleLine, "Device Status Information:", " ", "Sample Rate (mins): 10"));
    EXPECT_EQ(kRuleLine.size(), 99u);
}

TEST(ReportSkeleton, HaccpBlockOrTheRuleAlone) {
    std::deque<std::string> without;
    AppendHaccpBlock(without, std::nullopt);
    EXPECT_THAT(without, ElementsAre(kRuleLine));

    std::deque<std::string> empty;
    AppendHaccpBlock(empty, HaccpInfo{});
    EXPECT_THAT(empty, ElementsAre(kRuleLine, "HACCP Reporting Information:", " ", "Name of processor or importer: ",
                                   "Location of processor or importer: ", "Description of product: ",
                                   "Production code: ", "Corrective action or notes: ", " ", " ", kSignatureLine));

    std::deque<std::string> notes;
    AppendHaccpBlock(notes, HaccpInfo{"Acme", "Dock 4", "Milk", "L-17", "Cooled again\r\nchecked\nok"});
    EXPECT_EQ(notes[7], "Corrective action or notes: Cooled again checked ok") << "several lines print as one";
    EXPECT_EQ(notes[6], "Production code: L-17");
}

TEST(ReportSkeleton, TabulatedBlockLeadsWithABlankAndTheRule) {
    std::deque<std::string> lines;
    AppendTabulatedBlock(lines, "Tabulated Temperature Data:", "Sample   Temperature", {"row 1", "row 2"});
    EXPECT_THAT(lines, ElementsAre(" ", kRuleLine, "Tabulated Temperature Data:", " ", "Sample   Temperature", " ",
                                   "row 1", "row 2"));
}
