// kt43xctl's help: every command lists its options and an example, and each
// example runs as written against an emulated recorder and the default images.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/emu_process.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x {
namespace {

namespace fs = std::filesystem;

// Uses the tool's own help as the list of what to test: ctl runs the tool, lines and
// commandsListed cut the text up, and allCommands follows the listed names down until no help
// lists more. One test compares the result with the expected commands and one looks for option
// names. The last takes the example from each help, splits it with words and runs it in the folder
// and against the emulator that ExampleRig sets up. A command missing from its parent's help is
// therefore not reached by that last test.
test::CommandResult ctl(std::vector<std::string> args) {
    args.insert(args.begin(), KT43XCTL);
    return test::run_command(args);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The commands a help text lists under "Subcommands:".
std::vector<std::string> commandsListed(const std::string& help) {
    std::vector<std::string> commands;
    bool inList = false;
    for (const auto& line : lines(help)) {
        if (line == "Subcommands:") {
            inList = true;
        } else if (inList && line.starts_with("  ")) {
            // The name runs from column 2 to the next blank: in "  info  text" the blank is at 6,
            // so 4 characters are taken. With no blank the count is huge and substr stops at the
            // end of the line.
            commands.push_back(line.substr(2, line.find(' ', 2) - 2));
        } else {
            // Any line without the indent, an empty one included, closes the list, so indented
            // options further down are not taken for commands.
            inList = false;
        }
    }
    return commands;
}

// The words of a command line, double quotes grouping as in a shell.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> result;
    std::string word;
    // any records that a word has begun even if it is still empty: "" in quotes gives an empty
    // word, while several blanks in a row give none. Quotes may also open inside a word, so --x="a
    // b" becomes --x=a b.
    bool quoted = false, any = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) result.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) result.push_back(word);
    return result;
}

// Every command, nested ones too, as its words: {"usermem", "read"}.
std::vector<std::vector<std::string>> allCommands() {
    std::vector<std::vector<std::string>> result;
    // Paths whose help is still to be read. The empty path is the tool itself; it starts the walk
    // but is not part of the result, so a caller that wants it has to add it.
    std::vector<std::vector<std::string>> open = {{}};
    while (!open.empty()) {
        // A copy, because pop_back destroys the element and the pushes below may move the others.
        const auto path = open.back();
        open.pop_back();
        auto args = path;
        args.push_back("--help");
        for (const auto& command : commandsListed(ctl(args).out)) {
            auto sub = path;
            sub.push_back(command);
            result.push_back(sub);
            open.push_back(sub);
        }
    }
    return result;
}

TEST(CtlHelp, ListsEveryCommandAndItsNestedOnes) {
    // Only presence is checked, so a new command does not fail this test. Nested names are
    // compared with their parent, as "list" and "read" alone would not say whose they are.
    const auto commands = allCommands();
    for (const char* command :
         {"info", "read-pages", "raw-read", "dump", "set-clock", "set-alarm", "usermem", "set-adc-thresholds",
          "start-mission", "stop-mission", "clear-memory", "export", "report", "archive", "compare", "audit",
          "sign"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), std::vector<std::string>{command}),
                  commands.end())
            << command;
    for (const char* command : {"read", "write"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), std::vector<std::string>{"usermem", command}),
                  commands.end())
            << command;
    for (const char* command : {"list", "show", "image", "sync"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), std::vector<std::string>{"archive", command}),
                  commands.end())
            << command;
    for (const char* command : {"list", "verify"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), std::vector<std::string>{"audit", command}),
                  commands.end())
            << command;
}

TEST(CtlHelp, EachCommandListsItsOptions) {
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> options;
    } cases[] = {
        {{}, {"--builtin", "--image", "--port"}},
        {{"info"}, {"--json"}},
        {{"read-pages"}, {"FIRST", "LAST"}},
        {{"usermem", "read"}, {"--hex"}},
        {{"set-adc-thresholds"}, {"L1:H1:L2:H2:L3:H3"}},
        {{"start-mission"},
         {"--rate", "--low", "--high", "--delay", "--at", "--sync-clock", "--rollover", "--channels",
          "--external"}},
        {{"export"}, {"KIND", "--unit", "--channel", "--source", "-o", "--format", "--schema", "--epc", "--read-point",
                      "--biz-location", "--samples"}},
        {{"report"}, {"KIND", "--haccp", "--tabulated", "--no-status", "-o"}},
        {{}, {"--archived", "--archive"}},
        {{"archive", "list"}, {"--serial", "--since", "--until", "--alarms", "--json"}},
        {{"archive", "image"}, {"MISSION[:READING]", "-o"}},
        {{"archive", "sync"}, {"--to"}},
        {{"audit", "list"}, {"--serial", "--since", "--json"}},
        {{"sign"}, {"--meaning", "--comment"}},
        {{"compare"}, {"ITEM", "--mission", "--align", "--unit", "--thresholds-of", "--json", "--format", "-o"}},
    };
    for (const auto& c : cases) {
        auto args = c.command;
        args.push_back("--help");
        const auto help = ctl(args).out;
        // The blanks on both sides make it a whole-word match at the start of a column:
        // "--archive" is not satisfied by "--archived", nor by a mention after a single blank in
        // running text.
        for (const auto& option : c.options)
            EXPECT_NE(help.find("  " + option + " "), std::string::npos) << option;
    }
}

// In a folder holding the default images, with a recorder on a terminal.
struct ExampleRig {
    // Declared first and so destroyed last, after the destructor body has left the folder and the
    // emulator has ended.
    test::TempFolder folder;
    // Read before the constructor body changes the current folder, so that the destructor can go
    // back.
    fs::path previous = fs::current_path();
    emu::test::EmuProcess emulator{
        {KT43X_EMU, "--image", KT43X_DEFAULT_KT431, "--speed", "0", "--baud", "0"}};
    // Must stay below emulator, since members are initialised in the order they are declared. The
    // line read here is the terminal that examples with --port are pointed to.
    std::string port = emulator.first_line();
    ExampleRig() {
        for (const char* image : {KT43X_DEFAULT_KT430, KT43X_DEFAULT_KT431})
            fs::copy_file(image, folder.path / fs::path(image).filename());
        // Examples name their files without a folder, so both the images they read and the files
        // they write belong here.
        fs::current_path(folder.path);
    }
    ~ExampleRig() {
        fs::current_path(previous);
        emulator.say("quit");
        emulator.wait();
    }
};

TEST(CtlHelp, EveryHelpEndsWithAnExampleThatRuns) {
    ExampleRig rig;
    ASSERT_FALSE(rig.port.empty());
    auto commands = allCommands();
    // allCommands leaves out the tool itself, whose help needs a running example too.
    commands.insert(commands.begin(), std::vector<std::string>{});
    // All examples share one folder and one emulator, so each finds what earlier ones wrote.
    // allCommands puts every top-level command before the nested ones, which makes the order of
    // the listing part of what is tested.
    for (const auto& command : commands) {
        auto args = command;
        args.push_back("--help");
        const auto help = ctl(args);
        std::string name = "kt43xctl";
        for (const auto& word : command) name += " " + word;
        ASSERT_EQ(help.exit_code, 0) << name;
        EXPECT_NE(help.out.find("Usage: " + name + " "), std::string::npos) << name;
        std::vector<std::string> examples;
        for (const auto& line : lines(help.out))
            if (line.starts_with("Example: ")) examples.push_back(line.substr(9));
        ASSERT_EQ(examples.size(), 1u) << name;

        auto example = words(examples[0]);
        ASSERT_GE(example.size(), 4u) << examples[0];
        EXPECT_EQ(example[0], "kt43xctl");
        example.erase(example.begin());
        // The archive named, if any, then the source (or, for the archive's own commands, the archive), then
        // the command's words.
        auto shape = example;
        // "--archive a.sqlite --image x.img info" loses its first two words here, while "--archive
        // a.sqlite archive list" keeps them, because there the archive is the source. Either way
        // the command's words then start at index 2.
        if (shape.size() > 2 && shape[0] == "--archive" && shape[2].starts_with("--"))
            shape.erase(shape.begin(), shape.begin() + 2);
        ASSERT_GE(shape.size(), 3u) << examples[0];
        EXPECT_TRUE(std::equal(command.begin(), command.end(), shape.begin() + 2)) << examples[0];
        // The difference in size is the number of words dropped, 0 or 2, so the index is that of
        // the word after --port: with "--archive a.sqlite --port P info" it is 5 - 3 + 1 = 3.
        if (shape[0] == "--port") example[example.size() - shape.size() + 1] = rig.port;  // the emulated recorder
        const auto run = ctl(example);
        EXPECT_EQ(run.exit_code, 0) << examples[0] << ": " << run.err;
    }
    // Exit code 0 alone would not show that the examples wrote anything. file_size throws for a
    // missing file, which also fails the test.
    for (const char* written : {"datadump.img", "Datalog.txt", "datalog.pdf", "archive.sqlite", "mission1.img",
                                "site.sqlite", "comparison.csv"})
        EXPECT_GT(fs::file_size(rig.folder.path / written), 0u) << written;
}

}  // namespace
}  // namespace kt43x
