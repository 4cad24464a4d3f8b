// The warnings of the mission control page's polls without the window.
#include "mission/threshold_watch.h"

#include <gtest/gtest.h>

#include <ctime>

#include "link/device_memory.h"
#include "support/scoped_env.h"

namespace kt43x {
namespace {

// Feeds made-up polls to a ThresholdWatch and compares the warnings that come back. The watch
// remembers what is already past a threshold or flagged, so a warning comes on entering that state
// and again only after the state has ended. The order of polls therefore matters, and each case
// starts with a fresh watch. The polls share one time and one recorder name, which the expected
// texts repeat.
const TrendClock::time_point kPollTime = TrendClock::from_time_t(21 * 3600 + 14 * 60 + 7);  // UTC
constexpr std::uint8_t kMission = status::kMissionInProgress;

struct Poll {
    double celsius;
    std::uint8_t status = 0;
    // Without a value the poll carries no analog alarm byte at all, as opposed to a byte of 0.
    std::optional<std::uint8_t> analog = std::nullopt;
    std::vector<std::string> titles = {};  // the warnings the poll raises, without the recorder
};

// The thresholds stay at 2.0 C and 8.0 C, codes 84 and 96, so a case steers the watch through
// temperature and flags alone. Temperatures become half-degree codes too, which makes 8.5 C the
// first value above the high threshold.
ThresholdPoll poll_of(const Poll& p) {
    return {.recorder = "KT431 3100000000000001",
            .time = kPollTime,
            .temperature = temperature_code(p.celsius),
            .low_threshold = temperature_code(2.0),
            .high_threshold = temperature_code(8.0),
            .status = p.status,
            .analog_alarms = p.analog};
}

// A value equal to a threshold is not a crossing: 8.0 raises nothing, and 7.5 ends the state that
// 8.5 began. Analog bits are tracked singly, so 0x20 followed by 0x28 warns for ADC 2 alone. A
// flag seen outside a mission does not count as already reported.
TEST(ThresholdWatch, WarnsOncePerCrossingOrSettingUntilItIsOver) {
    const char* kAbove = "above the high threshold";
    const char* kBelow = "below the low threshold";
    const struct {
        const char* name;
        std::vector<Poll> polls;
    } cases[] = {
        {"above and back, twice",
         {{5.0}, {8.0}, {8.5, 0, {}, {kAbove}}, {12.0}, {9.0}, {7.5}, {9.0, 0, {}, {kAbove}}}},
        {"below and back, twice",
         {{5.0}, {2.0}, {1.5, 0, {}, {kBelow}}, {-3.0}, {3.0}, {0.0, 0, {}, {kBelow}}}},
        {"outside from the first poll", {{30.0, 0, {}, {kAbove}}, {30.0}}},
        {"from above straight to below",
         {{9.0, 0, {}, {kAbove}}, {1.0, 0, {}, {kBelow}}, {9.0, 0, {}, {kAbove}}}},
        {"a flag without a mission warns of nothing, then of the mission's",
         {{5.0, status::kHighAlarm},
          {5.0, kMission | status::kHighAlarm, {}, {"Hi Alarm"}},
          {5.0, kMission | status::kHighAlarm},
          {5.0, kMission},
          {5.0, kMission | status::kHighAlarm, {}, {"Hi Alarm"}}}},
        {"both flags at once",
         {{5.0, kMission | status::kHighAlarm | status::kLowAlarm, {}, {"Hi Alarm", "Lo Alarm"}}}},
        {"a crossing and a flag in one poll",
         {{9.0, kMission | status::kHighAlarm, {}, {kAbove, "Hi Alarm"}}}},
        {"analog bits, each on its own",
         {{5.0, kMission, 0x20, {"ADC 1 high alarm"}},
          {5.0, kMission, 0x28, {"ADC 2 high alarm"}},
          {5.0, kMission, 0x08},
          {5.0, kMission, 0x28, {"ADC 1 high alarm"}},
          {5.0,
           kMission,
           0x7E,
           {"ADC 1 low alarm", "ADC 2 low alarm", "ADC 3 low alarm", "ADC 3 high alarm"}},
          {5.0, 0, 0x01}}},
        {"analog bits without a mission",
         {{5.0, 0, 0x40}, {5.0, 0, 0x40}, {5.0, kMission, 0x40, {"ADC 1 low alarm"}}}},
    };
    for (const auto& c : cases) {
        ThresholdWatch watch;
        for (std::size_t i = 0; i < c.polls.size(); ++i) {
            std::vector<std::string> titles;
            for (const ThresholdWarning& w : watch.feed(poll_of(c.polls[i]))) {
                // Searching back from position 0 can match only at the start, which makes this a
                // prefix test. It must hold before substr cuts off that many characters.
                ASSERT_EQ(w.title.rfind("KT431 3100000000000001: ", 0), 0u) << c.name << ": " << w.title;
                titles.push_back(w.title.substr(std::string("KT431 3100000000000001: ").size()));
            }
            EXPECT_EQ(titles, c.polls[i].titles) << c.name << ", poll " << i;
        }
    }
}

TEST(ThresholdWatch, SaysWhatCrossedWhatAndWhen) {
    test::ScopedEnv utc("TZ", "UTC");
    // The expected 21:14:07 is kPollTime in UTC, so the C library has to take up the changed TZ
    // before a warning formats its time.
    tzset();
    const struct {
        Poll poll;
        ThresholdWarning warning;
    } cases[] = {
        {{23.5},
         {"KT431 3100000000000001: above the high threshold",
          "23.5 C is above the high threshold of 8.0 C at 21:14:07"}},
        {{-1.5},
         {"KT431 3100000000000001: below the low threshold",
          "-1.5 C is below the low threshold of 2.0 C at 21:14:07"}},
        {{5.0, kMission | status::kLowAlarm},
         {"KT431 3100000000000001: Lo Alarm",
          "The recorder raised its Lo Alarm during the mission at 21:14:07"}},
        {{5.0, kMission, 0x04},
         {"KT431 3100000000000001: ADC 3 low alarm",
          "The recorder raised its ADC 3 low alarm during the mission at 21:14:07"}},
    };
    for (const auto& c : cases) {
        ThresholdWatch watch;
        EXPECT_EQ(watch.feed(poll_of(c.poll)), std::vector<ThresholdWarning>{c.warning}) << c.warning.title;
    }
}

}  // namespace
}  // namespace kt43x
