// The datalog pages' read against a recorder behind the port: it fetches
// only the datalog pages that hold the mission's records, and what it
// decodes, exports and reports is what a read of all 64 pages gives.
#include "pages/datalog/datalog_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>

#include "mission/datalog_texts.h"
#include "pages/datalog/held_pages_cases.h"
#include "support/answering_port.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

using datalog::Channel;
using ::testing::ElementsAreArray;
using namespace test::held_pages;

// Runs a DatalogControl without its page: the rig's port answers from the image and records which
// pages were asked for.
struct ReadRig : test::PortRig {
    explicit ReadRig(const DeviceMemoryImage& image) { port.image = image; }
    // Steps the engine and the cycle as the page's tick does, until the decode.
    bool read(DatalogControl& control) {
        // The refresh is only requested here; the work happens in the ticks. The engine goes
        // first, so the cycle can pick up what that tick brought in. The limit turns a read that
        // never finishes into a failed test.
        control.request_refresh();
        for (int tick = 0; tick < 5000; ++tick) {
            link.queue.engine_tick();
            if (control.refresh_cycle()) return true;
        }
        return false;
    }
};

std::vector<std::string> ReportLines(const Mission& m, const datalog::DatalogOptions& shown) {
    report::ReportOptions options;
    options.tabulated = options.statistics = true;
    // Every record counts as plotted, indexes 0 to count - 1, so the report covers the whole
    // mission.
    std::vector<int> plotted(m.records.count());
    std::iota(plotted.begin(), plotted.end(), 0);
    return datalog::report_lines(m, shown, {}, options, std::nullopt, plotted);
}

TEST(DatalogRead, FetchesTheHeldPagesAndDecodesAsAFullRead) {
    for (const HeldCase& c : HeldCases()) {
        const std::string& name = c.name;
        // One read; every unit and channel is then shown from the mission it decoded.
        ReadRig rig(c.image);
        DatalogControl control(rig.link.queue, c.kt431());
        ASSERT_TRUE(rig.read(control)) << name;
        // Fetching too many pages would still decode correctly, so the list of pages is checked
        // apart from the result.
        EXPECT_EQ(rig.port.pages_read(), PagesRead(c.kt431(), c.logPages)) << name;
        EXPECT_EQ(control.log_pages(), c.logPages) << name;
        // The yardstick: the same image decoded with all its pages present. Everything below must
        // come out equal, though the control saw only some of them.
        const Mission full = FullRead(c.image, c.layout.model);
        const Mission& read = control.mission();
        EXPECT_EQ(read.records.offset, full.records.offset) << name;
        EXPECT_TRUE(read == full) << name;

        // Temperature is compared for every case, the first analog channel on a KT431 only, and
        // the second only where the layout enables it.
        std::vector<Channel> channels = {Channel::Temperature};
        if (c.kt431()) channels.push_back(Channel::Adc1);
        if (c.layout.enables & channel::kAnalog2) channels.push_back(Channel::Adc2);
        for (const Channel channel : channels)
            for (const TemperatureUnit unit : {TemperatureUnit::Fahrenheit, TemperatureUnit::Celsius}) {
                const std::string what = name + ", channel " + std::to_string(static_cast<int>(channel)) +
                                         " in " + unit_letter(unit);
                const datalog::DatalogOptions shown{unit, channel};
                EXPECT_THAT(datalog::datalog_series(read, shown).values,
                            ElementsAreArray(datalog::datalog_series(full, shown).values))
                    << what;
                EXPECT_EQ(datalog::export_lines(read, shown), datalog::export_lines(full, shown)) << what;
                EXPECT_EQ(datalog::csv_lines(read, shown), datalog::csv_lines(full, shown)) << what;
                EXPECT_EQ(ReportLines(read, shown), ReportLines(full, shown)) << what;
            }
    }
}

TEST(DatalogRead, AKT431WithoutChannelsReadsNoDatalogPageAndKeepsTheDecodeBefore) {
    MissionCase mission{300, false, {}};
    DeviceMemoryImage image = MissionImage(kLayouts[2], mission);
    ReadRig rig(image);
    DatalogControl control(rig.link.queue, true);
    ASSERT_TRUE(rig.read(control));
    const auto before = datalog::datalog_series(control.mission(), {}).values;
    // Makes sure there is a graph to keep; two empty series would also be equal.
    ASSERT_FALSE(before.empty());

    // With no channel enabled there are no records to fetch, so the second read needs just the
    // four pages listed below.
    rig.port.image[reg::kChannelEnable] = 0;
    rig.port.frames.clear();
    // The read still reports that it has finished, even though it leaves the earlier mission in
    // place.
    ASSERT_TRUE(rig.read(control));
    EXPECT_EQ(rig.port.pages_read(),
              (std::vector<int>{page::kRegisters, page::kAnalog, page::kUserMemory, page::kSerial}));
    EXPECT_EQ(control.channel_enables(), 0);
    EXPECT_EQ(datalog::datalog_series(control.mission(), {}).values, before)
        << "the graph keeps what it showed";
}

TEST(DatalogRead, ProgressRunsOverTheDatalogPagesOfTheRead) {
    // 33 samples of a KT430: pages 128 and 129.
    ReadRig rig(MissionImage(kLayouts[0], {33, false, {}}));
    DatalogControl control(rig.link.queue, false);
    // Steps the read by hand, as ReadRig::read would hide the progress between ticks.
    control.request_refresh();
    std::vector<int> seen;
    for (int tick = 0; tick < 500; ++tick) {
        rig.link.queue.engine_tick();
        if (control.refresh_cycle()) break;
        // Notes changes only, so many ticks at one value leave one entry. The tick that decodes
        // leaves the loop before this line, and so 2 is never seen: progress goes 0, then 1 with
        // page 128 in, and is back at 0 after the decode.
        if (seen.empty() || seen.back() != control.progress()) seen.push_back(control.progress());
    }
    EXPECT_EQ(control.log_pages(), 2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "the first page in, then done";
    EXPECT_EQ(control.progress(), 0) << "back to rest once decoded";
    EXPECT_FALSE(control.reading());
}

// After the datalog read, the rest of the memory for the archive: the pages
// it did not bring, read behind it. The recorder's memory moves on between
// the two reads, so the test can tell whose page the whole image holds.
TEST(DatalogRead, CompletesTheWholeImageWithTheDatalogReadsOwnPages) {
    for (const HeldCase& c : HeldCases()) {
        const std::string& name = c.name;
        const DeviceMemoryImage& image = c.image;
        ReadRig rig(image);
        DatalogControl control(rig.link.queue, c.kt431());
        // Asked for before the read, since the completion starts as soon as the decode is done.
        control.complete_images(true);
        ASSERT_TRUE(rig.read(control)) << name;
        const std::vector<int> datalogRead = PagesRead(c.kt431(), c.logPages);
        EXPECT_EQ(rig.port.pages_read(), datalogRead) << name << ": the datalog read comes first, whole";
        EXPECT_EQ(control.completing(), c.mission.samples > 0) << name;

        DeviceMemoryImage later = image;
        // The exclusive or changes every byte, 0x00 to 0x5A for example, so each page of the later
        // memory differs from the one read first.
        for (auto& byte : later) byte = static_cast<std::uint8_t>(byte ^ 0x5A);
        rig.port.image = later;
        // From here the log holds only the pages that the completion reads.
        rig.port.frames.clear();
        std::optional<DeviceMemoryImage> whole;
        // Without samples no image ever comes, and the loop runs to its limit before the checks
        // below.
        for (int tick = 0; tick < 5000 && !whole; ++tick) {
            rig.link.queue.engine_tick();
            control.refresh_cycle();
            whole = control.take_whole_image();
        }
        if (c.mission.samples == 0) {
            EXPECT_FALSE(whole) << name << ": a mission without samples is not archived";
            EXPECT_TRUE(rig.port.pages_read().empty()) << name;
            continue;
        }
        ASSERT_TRUE(whole) << name;
        std::vector<int> rest;
        // Starts as the later memory; the pages of the datalog read are then put back from the
        // first image. The archive must keep the very bytes that were decoded, even if the
        // recorder has changed since.
        DeviceMemoryImage expected = later;
        for (int p = 0; p < kPageCount; ++p) {
            if (std::ranges::find(datalogRead, p) == datalogRead.end())
                rest.push_back(p);
            else
                std::copy_n(image.begin() + p * kPageSize, kPageSize, expected.begin() + p * kPageSize);
        }
        // Only the missing pages, in rising order, and none a second time.
        EXPECT_EQ(rig.port.pages_read(), rest) << name;
        EXPECT_TRUE(*whole == expected) << name;
        // Taking the image hands it over, so the same read cannot be archived twice.
        EXPECT_FALSE(control.take_whole_image()) << name << ": once";
        // Fails if a page of the later memory had replaced one that the decode depends on.
        EXPECT_TRUE(datalog::decode_datalog(*whole, c.layout.model) == control.mission()) << name;
    }
}

TEST(DatalogRead, CompletesNothingFromAnImageOrWhenNotAsked) {
    const DeviceMemoryImage image = MissionImage(kLayouts[0], {300, false, {}});
    struct Case {
        const char* name;
        bool asked;
        DataSource::Kind route;
    } const cases[] = {
        {"not asked, recorder on a line", false, DataSource::Kind::SerialPort},
        {"asked, image file", true, DataSource::Kind::ImageFile},
        {"asked, built-in image", true, DataSource::Kind::BuiltinImage},
    };
    for (const Case& c : cases) {
        ReadRig rig(image);
        // Given to both image sources, so that either route finds the mission.
        rig.link.transport.file_image() = image;
        rig.link.transport.builtin_image() = image;
        rig.link.transport.route_to(c.route);
        DatalogControl control(rig.link.queue, false);
        control.complete_images(c.asked);
        ASSERT_TRUE(rig.read(control)) << c.name;
        // The mission was decoded and has samples, so their absence cannot be why nothing is
        // completed.
        EXPECT_EQ(control.mission().summary.samples, 300u) << c.name;
        EXPECT_FALSE(control.completing()) << c.name;
        rig.port.frames.clear();
        // Gives a completion started by mistake time to show itself, as an image or as pages on
        // the port.
        for (int tick = 0; tick < 50; ++tick) {
            rig.link.queue.engine_tick();
            control.refresh_cycle();
            EXPECT_FALSE(control.take_whole_image()) << c.name;
        }
        EXPECT_TRUE(rig.port.pages_read().empty()) << c.name;
    }
}

}  // namespace
}  // namespace kt43x
