// The signatures of a signed archived reading in the three log reports and
// the comparison: right after the status lines, and nothing else moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mission/alarm_log_document.h"
#include "mission/comparison.h"
#include "mission/datalog_memory.h"
#include "mission/datalog_texts.h"
#include "mission/histogram_document.h"

using namespace kt43x;

namespace {

// The hash is 64 equal characters, the length of a SHA-256 in hex. The reports do not print it in
// their block, while the comparison does.
const report::ReadingSeal kSeal{std::string(64, 'c'),
                                {"Reviewed by Ann Smith (ann) on 2026-12-25 19:41:11 UTC: checked",
                                 "Released by bob on 2026-12-26 08:00:00 UTC"}};

// Builds a decoded mission of two samples. Only the first sample varies between callers, so
// missions made here share their start and rate and differ in one reading.
Mission Memory(std::uint8_t firstSample) {
    test::DatalogMemory m;
    m.registers[reg::kSampleRate] = 10;
    // Five consecutive registers from the minute upward, copied as one block.
    const std::uint8_t start[] = {0x05, 0x14, 0x15, 0x03, 0x01};
    std::copy(std::begin(start), std::end(start), m.registers.begin() + reg::kMissionStartMinute);
    m.registers[reg::kMissionSamples] = 2;
    m.log[0] = firstSample;
    m.log[1] = 122;
    return test::decode(m);
}

// Where the status block ends: after its heading, its blank and its lines;
// without one, where it would begin, past the report's title and the empty lines after it.
std::size_t AfterStatus(const std::vector<std::string>& lines) {
    // Finds the place in a report made without a seal, so the expected position does not come from
    // the code that inserts the block.
    auto at = std::find(lines.begin(), lines.end(), "Device Status Information:");
    if (at == lines.end()) {
        at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("*** "); });
        // The first step passes the title itself, so a title line starting with "*** " must exist;
        // stepping on from end() would be undefined.
        for (++at; at != lines.end() && at->empty();) ++at;
        return static_cast<std::size_t>(at - lines.begin());
    }
    // Skips the heading and the blank after it. The blank has to be passed here, because the loop
    // below stops at a blank line.
    at += 2;
    while (at != lines.end() && *at != report::kRuleLine && *at != " " && !at->empty()) ++at;
    return static_cast<std::size_t>(at - lines.begin());
}

}  // namespace

TEST(SealedReports, TheSignatureBlockFollowsTheStatusLinesOfEachReport) {
    using Lines = std::function<std::vector<std::string>(const report::ReportOptions&,
                                                         const std::optional<report::ReadingSeal>&)>;
    const Mission m = Memory(120);
    const std::optional<report::HaccpInfo> haccp = report::HaccpInfo{"Acme", "Dock 4", "Peas", "P-17", ""};
    struct Case {
        const char* name;
        Lines lines;
    };
    // Each report has its own parameters, so a lambda brings it to one signature. The mission and
    // the customer details are captured by reference and outlive the cases.
    const Case cases[] = {
        {"datalog",
         [&](const auto& options, const auto& seal) {
             return datalog::report_lines(m, test::kInFahrenheit, {}, options, haccp, {0, 1}, seal);
         }},
        {"histogram",
         [&](const auto& options, const auto& seal) {
             const auto lines = histogram_report_lines(m, {TemperatureUnit::Celsius}, {}, options, haccp, {}, seal);
             return std::vector<std::string>(lines.begin(), lines.end());
         }},
        {"alarm log",
         [&](const auto& options, const auto& seal) {
             const auto lines = alarm_report_lines(m, options, haccp, {"table"}, seal);
             return std::vector<std::string>(lines.begin(), lines.end());
         }},
    };
    // With these options off, a report has no status heading, and the block must go where the
    // status would have begun.
    report::ReportOptions none;
    none.serialNumber = none.firstSample = none.currentDateTime = none.samplesInMission = none.totalSamples =
        none.userMemory = none.sampleRate = none.cursorInfo = none.alarmInfo = none.rollOver =
            none.highestLowest = false;
    const std::vector<std::string> block = {report::kRuleLine, "Signatures:", " ", kSeal.signatures[0],
                                            kSeal.signatures[1]};
    // The flag tells whether the status heading is expected with these options.
    const std::pair<report::ReportOptions, bool> choices[] = {{report::ReportOptions{}, true}, {none, false}};
    for (const auto& c : cases)
        for (const auto& [options, status] : choices) {
            const auto plain = c.lines(options, std::nullopt);
            // A seal with a hash but no signatures must give the same report as no seal at all.
            EXPECT_EQ(c.lines(options, report::ReadingSeal{kSeal.sha256, {}}), plain)
                << c.name << ": no signature, no block";
            auto expected = plain;
            const std::size_t at = AfterStatus(plain);
            // The expected report is the plain one with the block put in. Comparing all lines
            // catches a wrong position as well as any other line that moved or changed.
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
            EXPECT_EQ(c.lines(options, kSeal), expected) << c.name;
            // Makes sure the two option sets really give one report with the heading and one
            // without, so both ways of finding the place are tried.
            EXPECT_EQ(std::count(plain.begin(), plain.end(), "Device Status Information:"),
                      status ? 1 : 0)
                << c.name;
        }
}

TEST(SealedReports, AComparisonPrintsEachSignedMissionsSignaturesAndHashAfterItsFigures) {
    std::string why;
    // Three missions, so that the signed one in the middle has a neighbour on either side which
    // must stay as it was.
    const auto c = comparison::compare({Memory(120), Memory(100), Memory(110)}, comparison::Alignment::Elapsed,
                                       TemperatureUnit::Celsius, std::nullopt, &why);
    ASSERT_TRUE(c) << why;
    const auto plain = comparison::figures_lines(*c);
    // The list of seals goes by position and may be shorter than that of the missions: two entries
    // serve three missions here. Without signatures the hash is left out as well.
    EXPECT_EQ(comparison::figures_lines(*c, {std::nullopt, report::ReadingSeal{kSeal.sha256, {}}}), plain)
        << "no signature, nothing";
    // The second mission signed; the third has no seal (an image file's).
    const auto sealed = comparison::figures_lines(*c, {std::nullopt, kSeal});
    auto expected = plain;
    // The second mission's part ends where the numbered heading of the third begins, with one
    // separator line of a single space before it.
    const auto third = std::find(expected.begin(), expected.end(), "3. " + c->missions[2].label);
    ASSERT_NE(third, expected.end());
    ASSERT_EQ(*(third - 1), " ");
    // Inserted ahead of the separator, so the lines close the second mission's part and the blank
    // still parts it from the third.
    expected.insert(third - 1, {"     Signatures:", "       " + kSeal.signatures[0], "       " + kSeal.signatures[1],
                                "     SHA-256 " + kSeal.sha256});
    EXPECT_EQ(sealed, expected);
}
