#include "link/image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/image_fixtures.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, std::size_t size, std::uint8_t value) {
    std::ofstream(path, std::ios::binary) << std::string(size, static_cast<char>(value));
}

TEST(ImageFile, OnlyExactlySixKilobytesLoads) {
    test::TempFolder folder;
    const struct {
        std::size_t size;
        int result;
    } cases[] = {{6144, 0}, {6143, -1}, {6145, -1}, {0, -1}};
    for (const auto& c : cases) {
        const fs::path path = folder.path / ("image" + std::to_string(c.size));
        write_bytes(path, c.size, 0x5A);
        DeviceMemoryImage image = test::patterned_image();
        EXPECT_EQ(test_image_file(path), c.result) << c.size;
        EXPECT_EQ(load_image_file(path, image), c.result) << c.size;
        // A refused file leaves the image as it was.
        EXPECT_EQ(image[100], c.result == 0 ? 0x5A : test::patterned_image()[100]) << c.size;
    }
    DeviceMemoryImage image{};
    EXPECT_EQ(load_image_file(folder.path / "missing.img", image), -1);
    EXPECT_EQ(test_image_file(folder.path / "missing.img"), -1);
    EXPECT_EQ(test_image_file(folder.path), -1);  // a folder is not an image
}

TEST(ImageFile, SaveThenLoadGivesTheSameBytes) {
    test::TempFolder folder;
    const fs::path path = folder.path / "datadump.hex";
    write_bytes(path, 10, 0x11);  // replaced without a question
    ASSERT_EQ(save_image_file(path, test::patterned_image()), 0);
    DeviceMemoryImage back{};
    ASSERT_EQ(load_image_file(path, back), 0);
    EXPECT_EQ(back, test::patterned_image());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

TEST(ImageFile, FailedSaveKeepsTheOldFileAndSaysSo) {
    test::TempFolder folder;
    EXPECT_EQ(save_image_file(folder.path / "no-such-folder" / "x.img", test::patterned_image()), -1);

    // A write that fails half-way (file size limit) must not touch the old file.
    const fs::path path = folder.path / "old.img";
    write_bytes(path, 6144, 0x77);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    rlimit small = old_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = save_image_file(path, test::patterned_image());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    EXPECT_EQ(result, -1);
    DeviceMemoryImage kept{};
    ASSERT_EQ(load_image_file(path, kept), 0);
    EXPECT_EQ(kept[0], 0x77);
    EXPECT_EQ(kept[6143], 0x77);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kt43x
