// The datalog pages' read against a recorder behind the port: it fetches
// only the datalog pages that hold the mission's records, and what it
// decodes, exports and reports is what a read of all 64 pages gives.
#include "pages/datalog/datalog_control.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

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

struct ReadRig : test::PortRig {
    explicit ReadRig(const DeviceMemoryImage& image) { port.image = image; }
    // Steps the engine and the cycle as the page's tick does, until the decode.
    bool read(DatalogControl& control) {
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
    std::vector<int> plotted(m.records.count());
    std::iota(plotted.begin(), plotted.end(), 0);
    return datalog::report_lines(m, shown, {}, options, std::nullopt, plotted);
}

TEST(DatalogRead, FetchesTheHeldPagesAndDecodesAsAFullRead) {
    for (std::size_t l = 0; l < std::size(kLayouts); ++l) {
        const Layout& layout = kLayouts[l];
        const bool kt431 = layout.model == RecorderModel::KT431;
        for (const MissionCase& mission : kMissions) {
            const std::string name = CaseName(layout, mission);
            const DeviceMemoryImage image = MissionImage(layout, mission);
            const std::vector<int> expectedPages = PagesRead(kt431, mission.pages[l]);

            // One read; every unit and channel is then shown from the mission it decoded.
            ReadRig rig(image);
            DatalogControl control(rig.link.queue, kt431);
            ASSERT_TRUE(rig.read(control)) << name;
            EXPECT_EQ(rig.port.pages_read(), expectedPages) << name;
            EXPECT_EQ(control.log_pages(), mission.pages[l]) << name;
            const Mission full = FullRead(image, layout.model);
            const Mission& read = control.mission();
            EXPECT_EQ(read.records.offset, full.records.offset) << name;
            EXPECT_TRUE(read == full) << name;

            std::vector<Channel> channels = {Channel::Temperature};
            if (kt431) channels.push_back(Channel::Adc1);
            if (layout.enables & channel::kAnalog2) channels.push_back(Channel::Adc2);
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
}

TEST(DatalogRead, AKT431WithoutChannelsReadsNoDatalogPageAndKeepsTheDecodeBefore) {
    MissionCase mission{300, false, {}};
    DeviceMemoryImage image = MissionImage(kLayouts[2], mission);
    ReadRig rig(image);
    DatalogControl control(rig.link.queue, true);
    ASSERT_TRUE(rig.read(control));
    const auto before = datalog::datalog_series(control.mission(), {}).values;
    ASSERT_FALSE(before.empty());

    rig.port.image[reg::kChannelEnable] = 0;
    rig.port.frames.clear();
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
    control.request_refresh();
    std::vector<int> seen;
    for (int tick = 0; tick < 500; ++tick) {
        rig.link.queue.engine_tick();
        if (control.refresh_cycle()) break;
        if (seen.empty() || seen.back() != control.progress()) seen.push_back(control.progress());
    }
    EXPECT_EQ(control.log_pages(), 2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1})) << "the first page in, then done";
    EXPECT_EQ(control.progress(), 0) << "back to rest once decoded";
    EXPECT_FALSE(control.reading());
}

}  // namespace
}  // namespace kt43x
