// The mission as one JSON object from memory: the pages it needs beyond the
// mission pages, and that those pages alone make the object a whole image makes.
#include "mission/mission_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "pages/roll_over_cases.h"
#include "support/image_fixtures.h"

namespace kt43x {
namespace {

// Each byte its own value, so a page left out or misplaced changes the object.
DeviceMemoryImage with_patterned_logs(DeviceMemoryImage image) {
    // Pages before the alarm log keep the fixture's values, the registers among them, so the image
    // still decodes as its mission. The serial page lies within the range but is skipped, so it
    // keeps its own content too.
    const DeviceMemoryImage pattern = test::patterned_image();
    for (int p = page::kAlarmLogFirst; p < kPageCount; ++p)
        if (p != page::kSerial)
            std::copy_n(pattern.begin() + p * kPageSize, kPageSize, image.begin() + p * kPageSize);
    return image;
}

struct PagesCase {
    const char* name;
    bool kt431;
    std::uint8_t enables;  // KT431 only
    std::uint32_t samples;
    bool rollOver;
};

// The rolled-over cases go just past the 2048 bytes of the log: 2049 records of one byte, or 513
// of four bytes, which make 2052.
const PagesCase kPagesCases[] = {
    {"KT430 without samples", false, 0, 0, false},
    {"KT430 mission", false, 0, 123, false},
    {"KT430 rolled over", false, 0, 2049, true},
    {"KT431 without channels", true, 0, 123, false},
    {"KT431 two channels", true, test::kTwoChannels, 123, false},
    {"KT431 three channels rolled over", true, test::kThreeChannels, 513, true},
};

// The pattern goes in first, so what the roll-over case writes afterwards is not overwritten by
// it.
DeviceMemoryImage case_image(const PagesCase& c) {
    DeviceMemoryImage image =
        with_patterned_logs(c.kt431 ? test::kt431_mission_image() : test::kt430_mission_image());
    test::apply_roll_over_case(image, {c.name, c.kt431 ? RecorderModel::KT431 : RecorderModel::KT430,
                                       c.enables, c.samples, c.rollOver, ""});
    return image;
}

TEST(MissionJson, ReadsTheAlarmLogTheModelsHistogramsAndTheHeldDatalogPages) {
    for (const PagesCase& c : kPagesCases) {
        const DeviceMemoryImage image = case_image(c);
        const RecorderModel model = c.kt431 ? RecorderModel::KT431 : RecorderModel::KT430;
        // These pages are expected for both models and without samples too; 68 to 71 are added for
        // the KT431 alone.
        std::vector<int> expected = {17, 18, 19, 64, 65, 66, 67};
        if (c.kt431) expected.insert(expected.end(), {68, 69, 70, 71});
        // A record is a byte per channel, four for three; the log holds 2048 bytes.
        const int channels = c.kt431 ? std::popcount(c.enables) : 1;
        const int recordBytes = channels == 3 ? 4 : channels;
        // 123 samples of two channels make 246 bytes, rounded up to 8 pages, 128 to 135. 513
        // samples of three channels are cut to 2048 bytes, 64 pages, 128 to 191. With no channel
        // enabled no datalog page is expected.
        const int bytes = channels == 0 ? 0 : std::min<int>(static_cast<int>(c.samples) * recordBytes, 2048);
        for (int p = 0; p < (bytes + 31) / 32; ++p) expected.push_back(128 + p);
        // The vectors are compared in order, so the pages must come ascending and without repeats.
        EXPECT_EQ(mission_log_pages(memory_page(image, page::kRegisters), model, c.enables), expected)
            << c.name;
    }
}

TEST(MissionJson, TheMissionPagesAndTheLogPagesMakeTheObjectOfTheWholeImage) {
    for (const PagesCase& c : kPagesCases) {
        const DeviceMemoryImage whole = case_image(c);
        const RecorderModel model = c.kt431 ? RecorderModel::KT431 : RecorderModel::KT430;
        std::vector<int> pages = {page::kRegisters, page::kAnalog, page::kUserMemory, page::kSerial};
        const auto logs = mission_log_pages(memory_page(whole, page::kRegisters), model, c.enables);
        pages.insert(pages.end(), logs.begin(), logs.end());
        // Pages that are not copied stay zero. If the object used a page missing from the list, it
        // would see zeros here and the pattern in the whole image, and the two objects would
        // differ.
        DeviceMemoryImage read{};
        for (const int p : pages)
            std::copy_n(whole.begin() + p * kPageSize, kPageSize, read.begin() + p * kPageSize);
        const nlohmann::json j = mission_json(read);
        EXPECT_EQ(j, mission_json(whole)) << c.name;
        EXPECT_EQ(j["model"], c.kt431 ? "KT431" : "KT430") << c.name;
        EXPECT_EQ(j["rolled_over"], c.rollOver) << c.name;
        // The archive member appears only when a reading is passed along with the image.
        EXPECT_FALSE(j.contains("archive")) << c.name;
    }
}

TEST(MissionJson, AnArchivedReadingAddsItsNumbersHashAndReadTime) {
    const DeviceMemoryImage image = test::kt430_mission_image();
    const ArchivedReading reading{3, 7, std::string(64, 'a'), "2026-12-25T21:30:00Z"};
    nlohmann::json j = mission_json(image, reading);
    EXPECT_EQ(j["archive"], (nlohmann::json{{"mission", 3},
                                            {"reading", 7},
                                            {"sha256", std::string(64, 'a')},
                                            {"read_time", "2026-12-25T21:30:00Z"}}));
    // With its one added member removed, the object must equal the plain one, which shows that the
    // reading alters nothing else.
    j.erase("archive");
    EXPECT_EQ(j, mission_json(image));
}

}  // namespace
}  // namespace kt43x
