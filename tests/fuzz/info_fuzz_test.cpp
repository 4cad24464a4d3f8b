// `info` in both forms over random pages: the text keeps one line per field
// and no raw control characters, the JSON parses back as it was written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "fuzz_random.h"
#include "support/image_fixtures.h"
#include "tools/kt43xctl/recorder_info.h"

namespace kt43x {
namespace {

constexpr std::uint32_t kTarget = 2;
constexpr int kCases = 10000;

ctl::InfoPages info_pages(const DeviceMemoryImage& image) {
    ctl::InfoPages pages;
    auto copy = [&](MemoryPage& to, int n) {
        const auto from = memory_page(image, n);
        std::copy(from.begin(), from.end(), to.begin());
    };
    copy(pages.registers, page::kRegisters);
    copy(pages.analog, page::kAnalog);
    copy(pages.user_memory, page::kUserMemory);
    copy(pages.serial, page::kSerial);
    return pages;
}

// The field names of the text form, in order, or an empty list and a failure.
std::vector<std::string> line_names(const std::string& text) {
    std::vector<std::string> names;
    if (text.empty() || text.back() != '\n') {
        ADD_FAILURE() << "the text does not end with a line end";
        return {};
    }
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t end = text.find('\n', from);
        const std::string line = text.substr(from, end - from);
        from = end + 1;
        for (unsigned char c : line)
            if (c < 0x20 || c == 0x7F) {
                ADD_FAILURE() << "raw control character " << int(c) << " in: " << line;
                return {};
            }
        const std::size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0) {
            ADD_FAILURE() << "not a 'name: value' line: " << line;
            return {};
        }
        names.push_back(line.substr(0, colon));
    }
    return names;
}

TEST(FuzzInfo, TextAndJsonKeepTheirShape) {
    // The lines a readable recorder of each model gives; random bytes must not change them.
    const auto kt430_names = line_names(ctl::info_text(info_pages(test::kt430_mission_image())));
    const auto kt431_names = line_names(ctl::info_text(info_pages(test::kt431_mission_image())));
    ASSERT_FALSE(kt430_names.empty());
    ASSERT_GT(kt431_names.size(), kt430_names.size());

    const std::uint32_t seed = fuzz::base_seed();
    for (int i = 0; i < kCases && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE(fuzz::case_name(seed, i));
        fuzz::Random random(seed, kTarget, i);
        ctl::InfoPages pages;
        for (MemoryPage* p : {&pages.registers, &pages.analog, &pages.user_memory, &pages.serial})
            for (auto& b : *p) b = random.memory_byte();
        // Half the cases a KT430, whose analog page reads all zero.
        if (random.chance(0.5)) std::fill(pages.analog.begin(), pages.analog.begin() + 11, 0);
        const bool kt431 = detect_model(pages.analog) == RecorderModel::KT431;

        const std::string text = ctl::info_text(pages);
        EXPECT_EQ(line_names(text), kt431 ? kt431_names : kt430_names) << text;

        const auto json = ctl::info_json(pages);
        std::string dumped;
        try {
            dumped = json.dump();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "info --json cannot be written: " << e.what();
            continue;
        }
        EXPECT_EQ(dumped.find('\n'), std::string::npos);
        const auto back = nlohmann::ordered_json::parse(dumped, nullptr, false);
        ASSERT_FALSE(back.is_discarded()) << dumped;
        EXPECT_EQ(back, json) << dumped;
        EXPECT_EQ(back["model"], kt431 ? "KT431" : "KT430");
        EXPECT_EQ(back.contains("analog_readings"), kt431);
    }
}

}  // namespace
}  // namespace kt43x
