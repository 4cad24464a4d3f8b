// The command line: read into a start choice, and the program's answers to
// --help, --version and a wrong command line, with no display to reach.
#include "app/start_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/version_record.h"
#include "support/run_command.h"

namespace kt43x {
namespace {

using Action = StartChoice::Action;

TEST(StartArguments, ReadIntoAStartChoice) {
    // Kept for the end of the test, where the usage text must name the file argument and both
    // options.
    const std::string usage = ParseStartArguments({"--help"}).text;
    const struct {
        std::vector<std::string> arguments;
        Action action;
        std::optional<std::string> imageFile;
        // A part the text must contain, not the whole text. An empty string is found in any text,
        // so the rows that open the window need the separate check for emptiness below.
        std::string textHas;
    } cases[] = {
        {{}, Action::OpenWindow, std::nullopt, ""},
        {{"/data/KT431.img"}, Action::OpenWindow, "/data/KT431.img", ""},
        {{"relative name.img"}, Action::OpenWindow, "relative name.img", ""},
        {{"-"}, Action::OpenWindow, "-", ""},
        {{"./-named.img"}, Action::OpenWindow, "./-named.img", ""},
        {{""}, Action::OpenWindow, "", ""},
        {{"--help"}, Action::Print, std::nullopt, "Usage: kt43x [FILE]"},
        {{"-h"}, Action::Print, std::nullopt, "Usage: kt43x [FILE]"},
        {{"a.img", "--help"}, Action::Print, std::nullopt, "Usage: kt43x [FILE]"},
        {{"--version"}, Action::Print, std::nullopt, "kt43x "},
        {{"--bogus"}, Action::Refuse, std::nullopt, "unknown option --bogus"},
        {{"-platform", "offscreen"}, Action::Refuse, std::nullopt, "unknown option -platform"},
        {{"a.img", "b.img"}, Action::Refuse, std::nullopt, "only one FILE"},
        {{"--", "a.img"}, Action::Refuse, std::nullopt, "unknown option --"},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets tell an empty argument, shown as [], from no argument at all, shown as
        // nothing. The two differ: the first gives an image file with an empty name, the second
        // gives none.
        for (const auto& a : c.arguments) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        const StartChoice choice = ParseStartArguments(c.arguments);
        EXPECT_EQ(choice.action, c.action);
        EXPECT_EQ(choice.imageFile, c.imageFile);
        EXPECT_NE(choice.text.find(c.textHas), std::string::npos) << choice.text;
        // A refused command line ends with 2; printing and opening the window both give 0.
        EXPECT_EQ(choice.exitCode(), c.action == Action::Refuse ? 2 : 0);
        if (c.action == Action::OpenWindow) {
            EXPECT_TRUE(choice.text.empty());
        }
        if (c.action == Action::Refuse) {
            EXPECT_TRUE(choice.text.starts_with("kt43x: ")) << choice.text;
            // One newline in all, together with the check that the text ends with one, means the
            // refusal is a single complete line.
            EXPECT_EQ(std::count(choice.text.begin(), choice.text.end(), '\n'), 1) << choice.text;
            EXPECT_TRUE(choice.text.ends_with("\n"));
        }
    }
    for (const char* named : {"FILE", "--help", "--version"})
        EXPECT_NE(usage.find(named), std::string::npos) << named;
}

// The version the About box shows, which it reads from the program file.
TEST(StartArguments, VersionIsTheAboutBoxOne) {
    const std::string version = VersionValue(ReadVersionRecord(KT43X_PROGRAM), "FileVersion");
    // Without this check a program file whose version cannot be read could still pass, with the
    // same placeholder on both sides of the comparison below.
    ASSERT_NE(version, "Unavailable");
    EXPECT_EQ(ParseStartArguments({"--version"}).text, "kt43x " + version + "\n");
}

// Runs the built program itself, where the first test calls only the parser. Each row gives the
// exit code and the stream that must carry the text.
TEST(StartArguments, TheProgramAnswersWithoutADisplay) {
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        bool toStandardOutput;
    } cases[] = {
        {{"--help"}, 0, true},
        {{"--version"}, 0, true},
        {{"--no-such-option"}, 2, false},
        {{"one.img", "two.img"}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        // env -u removes each named variable before it starts the program, so neither an X nor a
        // Wayland display, nor a platform chosen for the test run, is passed on.
        std::vector<std::string> command = {"/usr/bin/env",    "-u", "DISPLAY",         "-u",
                                            "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", KT43X_PROGRAM};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const test::CommandResult result = test::run_command(command);
        EXPECT_EQ(result.exit_code, c.exitCode) << result.err;
        // The parser called in this process gives the expected text, so the wording is not
        // repeated here and the program must print exactly what the parser returns.
        const std::string expected = ParseStartArguments(c.arguments).text;
        // An empty expectation would let a program that prints nothing pass both comparisons
        // below.
        ASSERT_FALSE(expected.empty());
        // The text goes to one stream and the other stays empty: help and version to standard
        // output, refusals to standard error.
        EXPECT_EQ(result.out, c.toStandardOutput ? expected : "");
        EXPECT_EQ(result.err, c.toStandardOutput ? "" : expected);
    }
}

}  // namespace
}  // namespace kt43x
