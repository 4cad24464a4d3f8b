// What the tools and the emulator say about an image path that is no regular file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "link/image_file.h"
#include "support/bounded_call.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;

// The last line of a program's output, with its line end (a dump draws its progress above it).
std::string last_line(const std::string& text) {
    const auto end = text.size() > 1 ? text.find_last_of('\n', text.size() - 2) : std::string::npos;
    return end == std::string::npos ? text : text.substr(end + 1);
}

TEST(ImagePaths, AFifoIsRefusedWithoutWaitingAndLeftInPlace) {
    test::TempFolder folder;
    const std::string fifo = (folder.path / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string image = (folder.path / "in.img").string();
    ASSERT_EQ(save_image_file(image, test::patterned_image()), 0);
    const std::string out = (folder.path / "out.img").string();
    const struct {
        std::vector<std::string> argv;
        std::string err;
    } cases[] = {
        {{KT43XCTL, "--image", fifo, "info"}, "kt43xctl: cannot use " + fifo + ": not a regular file\n"},
        {{KT43XCTL, "--image", image, "dump", fifo},
         "kt43xctl: cannot write " + fifo + ": not a regular file\n"},
        {{KT43X_EMU, "--image", fifo, "--run-mission", "1:1", "--write-image", out},
         "kt43x-emu: " + fifo + ": not a regular file\n"},
        {{KT43X_EMU, "--image", image, "--run-mission", "1:1", "--write-image", fifo},
         "kt43x-emu: cannot write " + fifo + ": not a regular file\n"},
    };
    int writer = -1;  // opened only to free a program that waits for one
    for (const auto& c : cases) {
        test::CommandResult r;
        EXPECT_TRUE(test::returns_without_blocking([&] { r = test::run_command(c.argv); },
                                                   [&] { writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC); }))
            << c.err;
        EXPECT_EQ(r.exit_code, 1) << c.err;
        EXPECT_EQ(last_line(r.err), c.err);
        EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo) << c.err;
    }
    EXPECT_FALSE(fs::exists(out));
    if (writer >= 0) close(writer);
}

}  // namespace
}  // namespace kt43x
