/*
 * Checks reading, testing and replacing files on a real file system, inside temporary folders. The
 * first tests cover 6144-byte image files: which sizes and kinds of path are refused, with which
 * message, and that a refused load leaves the caller's image alone. The later tests run the same
 * failures and replacements over two writers, the image saver and the text exporter, reached
 * through one table of functions. Calls that could hang on a FIFO go through a helper that is also
 * given a way to release them, so a hang becomes a failed check.
 */
#include "link/image_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "report/text_file.h"
#include "support/bounded_call.h"
#include "support/debug_viewer.h"
#include "support/image_fixtures.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;

// Creates the file or cuts an existing one down, so size 0 leaves an empty file. The stream is a
// temporary and is closed by the end of the statement, before the caller looks at the file.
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
        // Filled afresh for each size, because the 6144-byte case overwrites it and the refusals
        // after it need the pattern to compare with.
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

TEST(ImageFile, RefusalsSayWhy) {
    test::TempFolder folder;
    write_bytes(folder.path / "short.img", 6143, 0);
    const struct {
        fs::path path;
        std::string message;
    } cases[] = {{folder.path / "short.img", "6143 bytes long instead of 6144"},
                 {folder.path / "missing.img", "No such file or directory"}};
    for (const auto& c : cases) {
        DeviceMemoryImage image{};
        // Two strings, so that the message of the load cannot pass for one from the test that
        // follows.
        std::string loaded, tested;
        EXPECT_EQ(load_image_file(c.path, image, &loaded), -1);
        EXPECT_EQ(test_image_file(c.path, &tested), -1);
        EXPECT_EQ(loaded, c.message);
        EXPECT_EQ(tested, c.message);
    }
}

// A plain open of a FIFO for reading waits until something opens it for writing, so both functions
// have to refuse it without getting stuck there.
TEST(ImageFile, AnythingButARegularFileIsRefusedWithoutWaiting) {
    test::TempFolder folder;
    const fs::path fifo = folder.path / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("fifo", folder.path / "link-to-fifo");
    ASSERT_TRUE(DebugChannel::prepare_folder(folder.path));
    test::DebugViewer socket(folder.path);  // any bound socket
    ASSERT_TRUE(socket.bound());
    // /dev/null reads as 0 bytes, so the message expected below shows that the kind of file was
    // refused and not its length. For a link, the kind that counts is that of the file it leads
    // to.
    const fs::path cases[] = {folder.path, fifo, folder.path / "link-to-fifo", "/dev/null",
                              folder.path / DebugChannel::kSocketName};
    int writer = -1;  // opened only to free a reader that waits for one
    for (const auto& path : cases) {
        DeviceMemoryImage image = test::patterned_image();
        std::string loaded, tested;
        // Both start at the success code, so a call that never ran cannot look like a refusal.
        int load_result = 0, test_result = 0;
        // The second function is the way out: opening the FIFO with O_RDWR gives a waiting reader
        // its writer, and on Linux that open does not itself wait for another end.
        EXPECT_TRUE(test::returns_without_blocking(
            [&] {
                load_result = load_image_file(path, image, &loaded);
                test_result = test_image_file(path, &tested);
            },
            [&] { writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC); }))
            << path;
        EXPECT_EQ(load_result, -1) << path;
        EXPECT_EQ(test_result, -1) << path;
        EXPECT_EQ(loaded, "not a regular file") << path;
        EXPECT_EQ(tested, "not a regular file") << path;
        EXPECT_EQ(image, test::patterned_image()) << path;
    }
    if (writer >= 0) close(writer);
}

TEST(ImageFile, SaveThenLoadGivesTheSameBytes) {
    test::TempFolder folder;
    const fs::path path = folder.path / "datadump.hex";
    write_bytes(path, 10, 0x11);  // replaced without a question
    ASSERT_EQ(save_image_file(path, test::patterned_image()), 0);
    DeviceMemoryImage back{};
    ASSERT_EQ(load_image_file(path, back), 0);
    EXPECT_EQ(back, test::patterned_image());
    // One entry in the folder means that the save left no temporary file beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1);
}

// The files written whole or not at all: memory images and text exports.
struct Writer {
    const char* name;
    // True means written; after a failure the string holds the reason. The image entry turns its
    // result of 0 into true to fit this form.
    std::function<bool(const fs::path&, std::string*)> write;
    std::string content;  // what the file then holds
};

// Both contents must be longer than the 1000-byte limit set in the failed-write test, or that
// write would succeed. The image has 6144 bytes; the 400 lines make 10 * 8 + 90 * 9 + 300 * 10 =
// 3890 bytes with their line ends.
std::vector<Writer> writers() {
    const DeviceMemoryImage image = test::patterned_image();
    std::vector<std::string> lines;
    for (int i = 0; i < 400; ++i) lines.push_back("line " + std::to_string(i));
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    // The functions hold their own copies of the image and the lines, since they are called after
    // this function has returned.
    return {
        {"image file",
         [image](const fs::path& p, std::string* why) { return save_image_file(p, image, why) == 0; },
         std::string(image.begin(), image.end())},
        {"text export",
         [lines](const fs::path& p, std::string* why) { return report::WriteTextFile(p, lines, why); }, text},
    };
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WrittenFiles, AFailedWriteKeepsTheOldFileAndSaysSo) {
    for (const auto& writer : writers()) {
        test::TempFolder folder;
        std::string message;
        EXPECT_FALSE(writer.write(folder.path / "no-such-folder" / "x", &message)) << writer.name;
        EXPECT_EQ(message, "No such file or directory") << writer.name;

        // A write that fails half-way (file size limit) must not touch the old file.
        const fs::path path = folder.path / "old";
        write_bytes(path, 6144, 0x77);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error instead, and that error is what the writer has to
        // report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit small = old_limit;
        // Only the soft limit goes down. A process may raise it again up to its hard limit, so the
        // old value can be put back below without privileges.
        small.rlim_cur = 1000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = writer.write(path, &message);
        // Put back before the checks, because the limit holds for the whole process, including
        // test output that goes to a file.
        setrlimit(RLIMIT_FSIZE, &old_limit);
        EXPECT_FALSE(written) << writer.name;
        EXPECT_EQ(message, "File too large") << writer.name;
        EXPECT_EQ(file_text(path), std::string(6144, 0x77)) << writer.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator()), 1)
            << writer.name;
    }
}

// Every name under the folder with its type, links not followed.
std::set<std::pair<std::string, fs::file_type>> entries(const fs::path& folder) {
    std::set<std::pair<std::string, fs::file_type>> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.emplace(fs::relative(e.path(), folder).string(), e.symlink_status().type());
    return out;
}

// Each scene sets up what stands at "target", then the names and types in the folder are compared
// before and after the write. The only change allowed is a new regular file where nothing stood.
TEST(WrittenFiles, OnlyRegularFilesAreReplacedAndLinksAreWrittenThrough) {
    // The mask can only be read by setting it, so it is 0 for a moment and then put back. Under a
    // mask of 022, for example, a new file is expected to get 0644.
    const mode_t mask = umask(0);
    umask(mask);
    const struct {
        const char* scene;
        std::function<void(const fs::path&)> make;  // the write goes to "target" in this folder
        std::string refusal;                        // empty: the write succeeds
        const char* written;                        // the file that then holds the content
        // Permissions expected after the write: an existing file keeps its own, and a new one gets
        // 0666 less the mask. Refused scenes never get as far as this value.
        mode_t mode;
    } cases[] = {
        {"new name", [](const fs::path&) {}, "", "target", 0666 & ~mask},
        {"existing private file",
         [](const fs::path& f) {
             write_bytes(f / "target", 10, 0x11);
             fs::permissions(f / "target", fs::perms::owner_read | fs::perms::owner_write);
         },
         "", "target", 0600},
        {"link to a file",
         [](const fs::path& f) {
             fs::create_directory(f / "data");
             write_bytes(f / "data" / "image", 10, 0x11);
             fs::permissions(f / "data" / "image", fs::perms(0640));
             // A relative link is resolved from its own folder, so the content has to land in
             // data/image while "target" stays a link.
             fs::create_symlink("data/image", f / "target");
         },
         "", "data/image", 0640},
        {"link to a missing file", [](const fs::path& f) { fs::create_symlink("missing", f / "target"); },
         "a symbolic link to a missing file", nullptr, 0},
        {"directory", [](const fs::path& f) { fs::create_directory(f / "target"); }, "not a regular file",
         nullptr, 0},
        {"FIFO", [](const fs::path& f) { mkfifo((f / "target").c_str(), 0600); }, "not a regular file",
         nullptr, 0},
        {"link to a FIFO",
         [](const fs::path& f) {
             mkfifo((f / "fifo").c_str(), 0600);
             fs::create_symlink("fifo", f / "target");
         },
         "not a regular file", nullptr, 0},
    };
    for (const auto& writer : writers()) {
        for (const auto& c : cases) {
            const std::string what = std::string(writer.name) + ", " + c.scene;
            test::TempFolder folder;
            c.make(folder.path);
            auto expected_entries = entries(folder.path);
            // symlink_status looks at the link itself. Following it would call a link to a missing
            // file absent, and the set would then expect a regular "target" beside the link.
            if (!fs::exists(fs::symlink_status(folder.path / "target")))
                expected_entries.emplace("target", fs::file_type::regular);
            std::string message;
            bool written = false;
            // A FIFO is refused before it is opened, so nothing waits for a reader.
            int reader = -1;
            // Opening a FIFO for writing waits for a reader, so here the way out is to open one.
            // O_NONBLOCK lets that open return even when no writer is there.
            EXPECT_TRUE(test::returns_without_blocking(
                [&] { written = writer.write(folder.path / "target", &message); },
                [&] { reader = open((folder.path / "target").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }))
                << what;
            if (reader >= 0) close(reader);
            // Links stay links, nothing else takes the place of what was there, no temporary is left.
            EXPECT_EQ(entries(folder.path), expected_entries) << what;
            if (!c.refusal.empty()) {
                EXPECT_FALSE(written) << what;
                EXPECT_EQ(message, c.refusal) << what;
                // Refused scenes have a null written path, which the checks below must not append
                // to the folder.
                continue;
            }
            ASSERT_TRUE(written) << what << ": " << message;
            EXPECT_EQ(file_text(folder.path / c.written), writer.content) << what;
            struct stat st {};
            ASSERT_EQ(stat((folder.path / c.written).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, c.mode) << what;
        }
    }
}

}  // namespace
}  // namespace kt43x
