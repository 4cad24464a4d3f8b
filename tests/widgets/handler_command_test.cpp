/*
 * Checks three string functions that turn a registered program into something runnable.
 * DesktopExec pulls the Exec value out of desktop entry text, HandlerCommandLine puts a target in
 * place of its field code, and CommandWords splits such a line into words. Each test runs a table
 * through one function and prints the failing input.
 */
#include "widgets/handler_command.h"

#include <gtest/gtest.h>

namespace {

using hyperlink::CommandWords;
using hyperlink::DesktopExec;
using hyperlink::HandlerCommandLine;

// The cut falls before the code, or before its opening quote, and a blank is then added without
// trimming, hence two blanks. Text after the code is lost; %d is no code and stays.
TEST(HandlerCommand, CutsAtTheFirstFieldCodeAndAppendsTheTarget) {
    struct Case {
        const char* registered;
        const char* line;
    };
    const Case cases[] = {
        // A program path, a blank and "%1" in quotes: path, blank, blank, target.
        {R"(C:\Browser\browser.exe "%1")", R"(C:\Browser\browser.exe  http://x/)"},
        {R"(browser.exe %1)", R"(browser.exe  http://x/)"},
        {R"(browser.exe -nohome)", R"(browser.exe -nohome http://x/)"},
        {R"("C:\Program Files\b.exe" -osint -url "%1")",
         R"("C:\Program Files\b.exe" -osint -url  http://x/)"},
        {R"(firefox-esr %u)", R"(firefox-esr  http://x/)"},
        {R"(chromium --new-window %U)", R"(chromium --new-window  http://x/)"},
        {R"(viewer %f --then-more)", R"(viewer  http://x/)"},
        {R"(viewer "%F")", R"(viewer  http://x/)"},
        // A quoted code wins over an earlier bare one.
        {R"(b %u "%1")", R"(b %u  http://x/)"},
        {R"(browser %d)", R"(browser %d http://x/)"},
        {"", " http://x/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandlerCommandLine(c.registered, "http://x/"), c.line) << c.registered;
}

// Quotes join rather than split, so a"b c"d is one word, and "" still counts as a word. Blanks
// alone give none.
TEST(HandlerCommand, WordsOfACommandLine) {
    using Words = std::vector<std::string>;
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"firefox-esr  http://x/", {"firefox-esr", "http://x/"}},
        {R"("/opt/My Browser/run" -x)", {"/opt/My Browser/run", "-x"}},
        {R"(say "a \"q\" b")", {"say", R"(a "q" b)"}},
        {R"(a"b c"d)", {"ab cd"}},
        {R"(x "")", {"x", ""}},
        {" \t ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandWords(c.line), c.words) << c.line;
}

// Blanks around the key and value and a trailing \r are dropped; TryExec must not match as Exec.
TEST(HandlerCommand, ExecOfTheDesktopEntryGroupOnly) {
    struct Case {
        const char* file;
        const char* exec;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nName=Web\nExec=/usr/bin/web %u\n", "/usr/bin/web %u"},
        {"[Desktop Entry]\r\nTryExec=web\r\nExec = web --new %U \r\n", "web --new %U"},
        {"[Desktop Action new]\nExec=web --private\n[Desktop Entry]\nExec=web %u", "web %u"},
        {"[Desktop Entry]\nName=Web\n[Desktop Action new]\nExec=web --private\n", ""},
        {"Exec=web\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopExec(c.file), c.exec) << c.file;
}

}  // namespace
