/*
 * Pins the exact lines that the report building blocks append: status, signatures, HACCP and
 * tabulated data. Each Append function adds to the end of a deque that the caller owns, so a
 * report is put together by calling them in the order of printing. A block without content adds
 * nothing, except the HACCP block, which still leaves its rule. The last test covers the length
 * count that limits a HACCP field.
 */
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
    // The width in characters is fixed here because the rule's printed width serves elsewhere as
    // the bound for the hash line.
    EXPECT_EQ(kRuleLine.size(), 99u);
}

TEST(ReportSkeleton, SignatureBlockOnlyWithSignatures) {
    const std::string sha(64, 'a');
    std::deque<std::string> lines;
    // Neither a missing seal nor a seal without signatures may leave a heading behind. Both calls
    // use the same deque, so the one check after them covers both.
    AppendSignatureBlock(lines, std::nullopt);
    AppendSignatureBlock(lines, ReadingSeal{sha, {}});
    EXPECT_TRUE(lines.empty());
    AppendSignatureBlock(lines, ReadingSeal{sha, {"Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC: checked",
                                                  "Approved by bob on 2026-12-26 08:00:00 UTC"}});
    EXPECT_THAT(lines, ElementsAre(kRuleLine, "Signatures:", " ",
                                   "Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC: checked",
                                   "Approved by bob on 2026-12-26 08:00:00 UTC"));
    // The hash line depends on the hash alone; a seal nobody has signed still has one.
    EXPECT_EQ(SealHashLine(ReadingSeal{sha, {}}), "SHA-256 " + sha);
}

TEST(ReportSkeleton, HaccpBlockOrTheRuleAlone) {
    std::deque<std::string> without;
    AppendHaccpBlock(without, std::nullopt);
    EXPECT_THAT(without, ElementsAre(kRuleLine));

    // A default HaccpInfo is not the same as none: the labels are printed with nothing after them,
    // leaving a form to fill in by hand above the signature line.
    std::deque<std::string> empty;
    AppendHaccpBlock(empty, HaccpInfo{});
    EXPECT_THAT(empty,
                ElementsAre(kRuleLine, "HACCP Reporting Information:", " ", "Name of processor or importer: ",
                            "Location of processor or importer: ", "Description of product: ",
                            "Production code: ", "Corrective action or notes: ", " ", " ", kSignatureLine));

    std::deque<std::string> notes;
    AppendHaccpBlock(notes, HaccpInfo{"Acme", "Dock 4", "Milk", "L-17", "Cooled again\r\nchecked\nok"});
    // Index 7 follows from the block's order: rule, heading, blank, then name, location,
    // description, code and notes. The "\r\n" becomes one space, not two, and a lone "\n" becomes
    // one as well.
    EXPECT_EQ(notes[7], "Corrective action or notes: Cooled again checked ok")
        << "several lines print as one";
    EXPECT_EQ(notes[6], "Production code: L-17");
}

TEST(ReportSkeleton, TabulatedBlockLeadsWithABlankAndTheRule) {
    std::deque<std::string> lines;
    // Unlike the other blocks, this one puts a blank line before its rule, and another on each
    // side of the column heading.
    AppendTabulatedBlock(lines, "Tabulated Temperature Data:", "Sample   Temperature", {"row 1", "row 2"});
    EXPECT_THAT(lines, ElementsAre(" ", kRuleLine, "Tabulated Temperature Data:", " ", "Sample   Temperature",
                                   " ", "row 1", "row 2"));
}

TEST(ReportSkeleton, FieldLengthCountsAsTheDialogDoes) {
    struct Case {
        std::string text;
        std::optional<std::size_t> length;
    };
    // Lengths are UTF-16 units, not bytes or characters: "Caf\xC3\xA9" has 5 bytes but counts 4,
    // and U+20000 takes a surrogate pair, so with one ideograph it counts 3. Text that is not
    // valid UTF-8 has no length at all, which differs from the 0 of an empty field.
    const Case cases[] = {
        {"", 0},
        {std::string(128, 'x'), 128},
        {"Caf\xC3\xA9", 4},
        {"\xE5\x86\xB7\xE5\x87\x8D", 2},      // two ideographs
        {"a\r\nb", 4},                        // a line break is typed as characters
        {"\xF0\x9F\x98\x80", 2},              // beyond U+FFFF: two UTF-16 units
        {"\xF0\xA0\x80\x80\xE5\x86\xB7", 3},  // U+20000 and an ideograph
        {"caf\xE9", std::nullopt},            // Latin-1, not UTF-8
        {"\xE5\x86", std::nullopt},           // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(HaccpFieldLength(c.text), c.length) << c.text;
}
