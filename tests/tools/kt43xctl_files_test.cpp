// The files and the standard output of kt43xctl's exports and reports: a
// target is replaced only by a complete file, targets that are not files are
// refused at once, and output that cannot be written ends the run non-zero.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "link/image_file.h"
#include "support/file_text.h"
#include "support/image_fixtures.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

using test::file_text;

namespace fs = std::filesystem;

// Runs the real executable in a child process and judges it by exit code, captured standard error
// and what its temporary folder holds afterwards. run_tool carries out every run: it sets up the
// child's streams and limits, waits, then reads and removes its own capture files so that
// entries() can compare the folder before and after. Two tests share the table kOutputs, and one
// of them crosses it with scenes for the target. Each test saves a mission image first, which the
// tool reads through --image. Stdout picks where descriptor 1 leads: a capture file, a device that
// is always full, or nowhere.
enum class Stdout { File, DevFull, Closed };

struct ToolRun {
    int exit_code = -1;
    std::string out, err;
};

// The tool in FOLDER with its standard output as asked, files limited to
// FSIZE bytes when not 0 (writes beyond fail with "File too large"), and
// killed by an alarm should it block.
ToolRun run_tool(const fs::path& folder, const std::vector<std::string>& args, Stdout out = Stdout::File,
                 rlim_t fsize = 0) {
    const fs::path out_file = folder / ".stdout", err_file = folder / ".stderr";
    const pid_t pid = fork();
    if (pid == 0) {
        // Relative names such as "target" then resolve inside the folder; 126 marks a child that
        // could not enter it.
        if (chdir(folder.c_str()) != 0) _exit(126);
        // Opened before descriptor 1 is closed below: open takes the lowest free number, which
        // afterwards could be 1 itself.
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        close(err);
        if (out == Stdout::Closed) {
            close(1);
        } else {
            const int fd = out == Stdout::File ? open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                               : open("/dev/full", O_WRONLY);
            dup2(fd, 1);
            close(fd);
        }
        // An ignored signal stays ignored across execv. With the default action a write past the
        // limit would kill the tool, and the test would see a signal instead of the error text it
        // expects.
        std::signal(SIGXFSZ, SIG_IGN);
        if (fsize) {
            const rlimit limit{fsize, fsize};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // A pending alarm survives execv as well, so a tool stuck opening a FIFO that has no
        // reader dies after 20 seconds instead of hanging the suite.
        alarm(20);
        // The pointers refer to strings in args, which stay alive until execv has copied them;
        // execv finds the end by the closing null.
        std::vector<char*> argv = {const_cast<char*>(KT43XCTL)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and the flushing of stdio
        // buffers inherited from the parent, which could print the test program's pending output
        // twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    // A signal is reported as a shell does it: a run ended by the alarm (SIGALRM, 14 on Linux)
    // gives 142, which no test here takes for a normal refusal with 1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = file_text(out_file);
    run.err = file_text(err_file);
    // Removed so that a later listing shows only what the tool left. When .stdout was never
    // created, as with DevFull and Closed, remove returns false and does not throw.
    fs::remove(out_file);
    fs::remove(err_file);
    return run;
}

// Every name in the folder with its type, links not followed.
std::set<std::pair<std::string, fs::file_type>> entries(const fs::path& folder) {
    std::set<std::pair<std::string, fs::file_type>> out;
    // Only the top level is read, so a change inside a subfolder does not show. A link replaced by
    // a plain file does, because its type changes under the same name.
    for (const auto& e : fs::directory_iterator(folder))
        out.emplace(e.path().filename().string(), e.symlink_status().type());
    return out;
}

struct Output {
    const char* name;
    std::vector<std::string> command;  // then -o TARGET
    const char* starts;                // what a complete file starts with
};

// The prefixes differ, so an ignored option fails the check: with --format csv the file must start
// with "Sample,Time,", not with the "123,10," of the plain export.
const Output kOutputs[] = {
    {"export", {"export", "datalog"}, "123,10,"},
    {"csv", {"export", "datalog", "--format", "csv"}, "Sample,Time,"},
    {"xlsx", {"export", "datalog", "--format", "xlsx"}, "PK"},
    {"report", {"report", "datalog", "--tabulated"}, "%PDF-"},
};

TEST(CtlFiles, ATargetIsReplacedOnlyByACompleteFile) {
    const std::string old_text = "the previous file\n";
    struct Scene {
        const char* name;
        std::function<void(const fs::path&)> make;  // the output goes to "target" in this folder
        rlim_t fsize;
        std::string refusal;  // empty: the output is written
        // Relative to the folder; null in the scenes that expect a refusal, where it is not read.
        const char* written;  // the file that then holds it, with its mode
        mode_t mode;
    };
    // The temporary stream closes at the end of its statement, so the text is in the file before
    // the mode is set. Setting the mode separately keeps the umask from changing it.
    const auto old_file = [&](const fs::path& path, mode_t mode) {
        std::ofstream(path) << old_text;
        fs::permissions(path, fs::perms(mode));
    };
    // The 1000 byte limit imitates a disk that fills up during the write, so that scene needs
    // every output to be longer than this. Modes 0640 and 0604 differ from the usual 0644 or 0600
    // of a new file, so a replacement that loses the old mode is noticed.
    const Scene scenes[] = {
        {"full disk", [&](const fs::path& f) { old_file(f / "target", 0644); }, 1000, "File too large",
         nullptr, 0},
        {"FIFO", [](const fs::path& f) { mkfifo((f / "target").c_str(), 0600); }, 0, "not a regular file",
         nullptr, 0},
        {"link to a missing file", [](const fs::path& f) { fs::create_symlink("gone", f / "target"); }, 0,
         "a symbolic link to a missing file", nullptr, 0},
        {"missing folder", [](const fs::path&) {}, 0, "No such file or directory", nullptr, 0},
        {"link to a file",
         [&](const fs::path& f) {
             fs::create_directory(f / "kept");
             old_file(f / "kept" / "file", 0640);
             fs::create_symlink("kept/file", f / "target");
         },
         0, "", "kept/file", 0640},
        {"existing file", [&](const fs::path& f) { old_file(f / "target", 0604); }, 0, "", "target", 0604},
    };
    for (const auto& output : kOutputs) {
        // Four outputs times six scenes make 24 runs, each in a new folder so that no target or
        // leftover carries over.
        for (const auto& scene : scenes) {
            const std::string what = std::string(output.name) + ", " + scene.name;
            test::TempFolder folder;
            const std::string image = (folder.path / "kt430.img").string();
            ASSERT_EQ(save_image_file(image, test::kt430_mission_image()), 0);
            scene.make(folder.path);
            const std::string target = scene.name == std::string("missing folder") ? "none/target" : "target";
            // Taken once the image and the scene are in place, so a temporary file left behind by
            // the tool makes the two sets differ.
            const auto before = entries(folder.path);
            std::vector<std::string> args = {"--image", image};
            args.insert(args.end(), output.command.begin(), output.command.end());
            args.insert(args.end(), {"-o", target});
            const ToolRun r = run_tool(folder.path, args, Stdout::File, scene.fsize);

            EXPECT_EQ(entries(folder.path), before) << what << ": nothing added, nothing replaced";
            if (!scene.refusal.empty()) {
                EXPECT_EQ(r.exit_code, 1) << what;
                EXPECT_EQ(r.err, "kt43xctl: cannot write " + target + ": " + scene.refusal + "\n") << what;
                // Only the scene with a size limit has old text to lose. Reading the target in the
                // FIFO scene would block, as nothing writes to it.
                if (scene.fsize) {
                    EXPECT_EQ(file_text(folder.path / "target"), old_text) << what;
                }
                continue;
            }
            EXPECT_EQ(r.exit_code, 0) << what << ": " << r.err;
            // The old text begins with none of the prefixes, so a match proves that new content
            // arrived. In the link scene this reads kept/file, the link's destination, while the
            // comparison above shows that the link is still a link.
            EXPECT_TRUE(file_text(folder.path / scene.written).starts_with(output.starts)) << what;
            struct stat st {};
            ASSERT_EQ(stat((folder.path / scene.written).c_str(), &st), 0) << what;
            EXPECT_EQ(st.st_mode & 0777, scene.mode) << what;
        }
    }
}

TEST(CtlFiles, DevFullIsRefusedAsNoFile) {
    test::TempFolder folder;
    const std::string image = (folder.path / "kt430.img").string();
    ASSERT_EQ(save_image_file(image, test::kt430_mission_image()), 0);
    for (const auto& output : kOutputs) {
        std::vector<std::string> args = {"--image", image};
        args.insert(args.end(), output.command.begin(), output.command.end());
        args.insert(args.end(), {"-o", "/dev/full"});
        const ToolRun r = run_tool(folder.path, args);
        EXPECT_EQ(r.exit_code, 1) << output.name;
        // The wording shows that the device is turned down for its type: a failed write to it
        // would have said "No space left on device".
        EXPECT_EQ(r.err, "kt43xctl: cannot write /dev/full: not a regular file\n") << output.name;
    }
}

TEST(CtlFiles, AReportToStandardOutputIsThePdf) {
    test::TempFolder folder;
    const std::string image = (folder.path / "kt430.img").string();
    ASSERT_EQ(save_image_file(image, test::kt430_mission_image()), 0);
    for (const char* kind : {"datalog", "histogram", "alarms"}) {
        const ToolRun r = run_tool(folder.path, {"--image", image, "report", kind, "-o", "-"});
        ASSERT_EQ(r.exit_code, 0) << kind << ": " << r.err;
        // The dash has to mean standard output, not a file of that name.
        EXPECT_FALSE(fs::exists(folder.path / "-")) << kind;
        ASSERT_TRUE(r.out.starts_with("%PDF-")) << kind;
        const fs::path pdf = folder.path / "out.pdf";
        // The temporary stream is closed before pdftotext starts, and each kind truncates the PDF
        // of the one before.
        std::ofstream(pdf, std::ios::binary) << r.out;
        const auto text = test::run_command({KT43X_PDFTOTEXT, pdf.string(), "-"});
        EXPECT_NE(text.out.find("Number of Mission Samples: 123"), std::string::npos) << kind << text.out;
    }
}

TEST(CtlFiles, StandardOutputThatCannotBeWrittenFails) {
    test::TempFolder folder;
    const std::string image = (folder.path / "kt430.img").string();
    ASSERT_EQ(save_image_file(image, test::kt430_mission_image()), 0);
    const std::vector<std::vector<std::string>> commands = {
        {"info"},
        {"info", "--json"},
        {"stats"},
        {"read-pages", "0", "3"},
        {"usermem", "read"},
        {"raw-read", "0"},
        {"export", "alarms", "-o", "-"},
        {"report", "alarms", "-o", "-"},
    };
    // A write to /dev/full fails with ENOSPC, one to a closed descriptor with EBADF; the eight
    // commands must report either in the same form.
    for (const Stdout out : {Stdout::DevFull, Stdout::Closed}) {
        const std::string why = out == Stdout::DevFull ? "No space left on device" : "Bad file descriptor";
        for (const auto& command : commands) {
            std::vector<std::string> args = {"--image", image};
            args.insert(args.end(), command.begin(), command.end());
            const ToolRun r = run_tool(folder.path, args, out);
            EXPECT_EQ(r.exit_code, 1) << command[0] << ", " << why;
            EXPECT_EQ(r.err, "kt43xctl: standard output could not be written: " + why + "\n")
                << command[0] << ", " << why;
        }
    }
    // The one entry is the image. While descriptor 1 is closed, a file the tool opens can be given
    // that number and receive the output unnoticed.
    EXPECT_EQ(entries(folder.path).size(), 1u) << "nothing written in place of standard output";
}

}  // namespace
}  // namespace kt43x
