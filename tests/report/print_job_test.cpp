/*
 * Prints text and graph reports to PDF files and checks the result by reading the pages back with
 * pdftotext and pdfinfo. A test fills job.report, queues an answer for the printer dialog in the
 * fixture's prompter, calls ui::PrintText or ui::PrintGraph, and then inspects the file in the
 * fixture's temporary folder. ui::SaveTextPdf takes the path directly and needs no queued answer.
 * Two tests skip the PDF and draw on an ImageDocument, where pixels can be examined and a page end
 * can be made to fail. A print uses up the report's lines and graph, so the tests set job.report
 * again before each print.
 */
#include "report/print_job.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include "pages/common/graph_commands.h"
#include "report/report_skeleton.h"
#include "support/bounded_call.h"
#include "support/run_command.h"
#include "support/scripted_prompter.h"
#include "support/temp_folder.h"
#include "widgets/oscope_ctrl.h"

namespace {

using kt43x::test::run_command;

std::deque<std::string> Lines(int count) {
    std::deque<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
    return lines;
}

// The first and last page options get the same number, which limits the output to that page; "-"
// sends the text to standard output instead of a file.
std::string PageText(const std::string& pdf, int page) {
    return run_command({KT43X_PDFTOTEXT, "-f", std::to_string(page), "-l", std::to_string(page), pdf, "-"})
        .out;
}

// Yields -1 when pdfinfo prints no page count, as for a file it cannot read, so the caller's
// comparison fails with a number instead of an exception from std::stoi.
int PageCount(const std::string& pdf) {
    std::smatch m;
    const std::string info = run_command({KT43X_PDFINFO, pdf}).out;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The top of each "Line N" on a page, in printer pixels at 600 dpi.
std::map<int, double> LineTops(const std::string& pdf, int page) {
    // The -bbox output places each word in points, 72 to the inch, hence the factor 600 / 72: a
    // yMin of 20.4 becomes 170 pixels.
    const std::string html = run_command({KT43X_PDFTOTEXT, "-bbox", "-f", std::to_string(page), "-l",
                                          std::to_string(page), pdf, "-"})
                                 .out;
    std::map<int, double> tops;
    // Only the word "Line" followed directly by a word of digits matches, so the title and the
    // "Page N" footer stay out of the map. The height is that of "Line" and the key is the number
    // after it.
    const std::regex word(R"re(yMin="([0-9.]+)"[^>]*>Line</word>\s*<word[^>]*>(\d+)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        tops[std::stoi((*it)[2])] = std::stod((*it)[1]) * 600.0 / 72.0;
    return tops;
}

// Gives each test its own empty folder and its own prompter, so neither files nor queued answers
// pass from one test to the next.
class PrintTest : public ::testing::Test {
protected:
    std::string Pdf(const char* name) const { return (folder.path / name).string(); }

    kt43x::test::TempFolder folder;
    kt43x::test::ScriptedPrompter prompter;
};

TEST_F(PrintTest, TextReportOfSeventyTwoLinesTakesTwoNumberedPages) {
    CTextPrintJob job;
    job.report = {"Threshold Alarm Report", Lines(72)};
    // The answer must be queued before the print call, because the prompter gives it in place of
    // the printer dialog.
    prompter.printerAnswers = {QString::fromStdString(Pdf("text.pdf"))};
    ASSERT_EQ(ui::PrintText(job, nullptr), PrintOutcome::Printed);
    EXPECT_TRUE(job.report.ReportLines.empty()) << "a print consumes its lines";

    ASSERT_EQ(PageCount(Pdf("text.pdf")), 2);
    const std::string first = PageText(Pdf("text.pdf"), 1);
    EXPECT_NE(first.find("Threshold Alarm Report"), std::string::npos);
    EXPECT_NE(first.find("Line 71"), std::string::npos);
    EXPECT_EQ(first.find("Line 72"), std::string::npos);
    EXPECT_NE(first.find("Page 1"), std::string::npos);
    const std::string second = PageText(Pdf("text.pdf"), 2);
    EXPECT_NE(second.find("Threshold Alarm Report"), std::string::npos);
    EXPECT_NE(second.find("Line 72"), std::string::npos);
    EXPECT_NE(second.find("Page 2"), std::string::npos);

    const auto tops = LineTops(Pdf("text.pdf"), 1);
    // Asserted before the lookups below, since at() throws for a line that was not found.
    ASSERT_EQ(tops.size(), 71u);
    // From 170 to 6120 there are 70 steps over 5950 pixels, or 85 pixels a line. The tolerance of
    // 12 is a small part of one step, so a shift by a whole line is caught.
    EXPECT_NEAR(tops.at(1), 170, 12);
    EXPECT_NEAR(tops.at(71), 6120, 12);
    EXPECT_NEAR(LineTops(Pdf("text.pdf"), 2).at(72), 170, 12);
}

// Page numbers depend on whether a break occurred, not on how many pages hold lines. With 71 lines
// the first page takes them all and still breaks, which leaves a last page with only the title and
// "Page 2".
TEST_F(PrintTest, PageNumbersOnlyOnLongerReportsAndAFooterOnlyLastPage) {
    struct Case {
        const char* name;
        int lines;
        int pages;
        const char* lastPageText;  // besides the title
    };
    const Case cases[] = {
        {"one page", 5, 1, "Line 5"},
        {"title only", 0, 1, ""},
        {"the last line passes the bound", 71, 2, "Page 2"},
    };
    for (const auto& c : cases) {
        const std::string pdf = Pdf(c.name);
        CTextPrintJob job;
        // The title contains neither "Page" nor "Line", so the searches below can match only the
        // footer or the report's lines.
        job.report = {"Report", Lines(c.lines)};
        prompter.printerAnswers = {QString::fromStdString(pdf)};
        ASSERT_EQ(ui::PrintText(job, nullptr), PrintOutcome::Printed) << c.name;
        ASSERT_EQ(PageCount(pdf), c.pages) << c.name;
        const std::string last = PageText(pdf, c.pages);
        EXPECT_NE(last.find(c.lastPageText), std::string::npos) << c.name;
        // A report that fits on one page carries no page number.
        if (c.pages == 1) {
            EXPECT_EQ(last.find("Page"), std::string::npos) << c.name;
        }
        if (c.pages == 2) {
            EXPECT_EQ(last.find("Line"), std::string::npos) << c.name;
        }
    }
}

TEST_F(PrintTest, CancelPrintsNothingAndKeepsTheLines) {
    CTextPrintJob job;
    job.report = {"Report", Lines(3)};
    // An empty optional is the answer of a user who dismisses the printer dialog.
    prompter.printerAnswers = {std::nullopt};
    EXPECT_EQ(ui::PrintText(job, nullptr), PrintOutcome::Cancelled);
    // Cancelling must leave the job ready for another attempt: the lines are still there, no file
    // was made and no message was shown.
    EXPECT_EQ(job.report.ReportLines.size(), 3u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
    EXPECT_TRUE(prompter.messages.empty());
}

// Drains a FIFO that a writer may be blocked on, until the writer closes it.
struct FifoDrain {
    std::thread reader;
    // Opening the read end releases a writer that is blocked in its own open. O_NONBLOCK lets this
    // open return at once even without a writer, and clearing the flag afterwards makes the
    // thread's reads wait for data.
    void start(const std::filesystem::path& fifo) {
        const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        fcntl(fd, F_SETFL, 0);
        reader = std::thread([fd] {
            char buffer[4096];
            // The data is thrown away; read returns 0 once the writer has closed its end, and the
            // thread then closes the descriptor it was given.
            while (read(fd, buffer, sizeof buffer) > 0) {
            }
            close(fd);
        });
    }
    // A std::thread that is still joinable when destroyed terminates the program. When start was
    // never called there is nothing to join.
    ~FifoDrain() {
        if (reader.joinable()) reader.join();
    }
};

// Every name in the folder.
std::set<std::string> Names(const std::filesystem::path& folder) {
    // A set compares equal whatever order the directory is listed in, which makes it fit for
    // before and after comparisons.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
}

// Runs four scenes in which the target cannot be written through both ways of making a PDF, the
// printer dialog and the direct save. Each must return without blocking, report Failed, show one
// message with the reason, and leave the folder's names as they were.
TEST_F(PrintTest, APdfFileIsWrittenWholeOrNotAtAllAndAFailureSaysWhy) {
    const std::string old_text = "the previous report";
    struct Case {
        const char* scene;
        std::function<void(const std::filesystem::path&)> make;
        const char* target;  // in the scene's folder
        rlim_t fsize;        // 0: no limit on file sizes
        const char* why;
    };
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the print starts.
    const auto old_file = [&](const std::filesystem::path& f) { std::ofstream(f / "target") << old_text; };
    const Case cases[] = {
        {"full disk", old_file, "target", 4000, "File too large"},
        {"FIFO", [](const std::filesystem::path& f) { mkfifo((f / "target").c_str(), 0600); }, "target", 0,
         "not a regular file"},
        {"link to a missing file",
         [](const std::filesystem::path& f) { std::filesystem::create_symlink("gone.pdf", f / "target"); },
         "target", 0, "a symbolic link to a missing file"},
        {"missing folder", [](const std::filesystem::path&) {}, "none/target", 0,
         "No such file or directory"},
    };
    const std::function<PrintOutcome(CTextPrintJob&, const QString&)> ways[] = {
        [&](CTextPrintJob& job, const QString& path) {
            prompter.printerAnswers = {path};  // "Print to File (PDF)" in the printer dialog
            return ui::PrintText(job, nullptr);
        },
        [](CTextPrintJob& job, const QString& path) { return ui::SaveTextPdf(job, nullptr, path); },
    };
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with EFBIG instead, whose text is "File too large".
    std::signal(SIGXFSZ, SIG_IGN);
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            kt43x::test::TempFolder scene;
            c.make(scene.path);
            // Taken after the scene is made, so the old file, the FIFO or the link counts as
            // already there.
            const auto before = Names(scene.path);
            const std::filesystem::path target = scene.path / c.target;
            CTextPrintJob job;
            // The "full disk" scene works only if the PDF is larger than its limit of 4000 bytes,
            // hence a report of several pages.
            job.report = {"Report", Lines(200)};
            // The prompter is shared by the eight runs, and the count of one message below must
            // cover this run alone.
            prompter.messages.clear();
            PrintOutcome outcome = PrintOutcome::Printed;
            // Declared after scene and therefore destroyed first: its thread is joined before the
            // folder holding the FIFO goes away.
            FifoDrain drain;
            rlimit unlimited{};
            getrlimit(RLIMIT_FSIZE, &unlimited);
            // The first callback does the print; the second opens the FIFO's read end, so that a
            // print stuck on it can finish and the test can report a failure instead of hanging.
            const bool returned = kt43x::test::returns_without_blocking(
                [&] {
                    rlimit limit = unlimited;
                    // Only the soft limit is lowered. The hard limit stays, which is what allows
                    // the process to raise the soft one again right after the print; a limit left
                    // in place would hit later writes too.
                    if (c.fsize) limit.rlim_cur = c.fsize;
                    setrlimit(RLIMIT_FSIZE, &limit);
                    outcome = way(job, QString::fromStdString(target.string()));
                    setrlimit(RLIMIT_FSIZE, &unlimited);
                },
                [&] { drain.start(target); });
            EXPECT_TRUE(returned) << c.scene;
            EXPECT_EQ(outcome, PrintOutcome::Failed) << c.scene;
            ASSERT_EQ(prompter.messages.size(), 1u) << c.scene;
            EXPECT_EQ(prompter.messages[0].text, QString("The report could not be printed: %1.").arg(c.why))
                << c.scene;
            EXPECT_EQ(Names(scene.path), before) << c.scene << ": no file added or left behind";
            // Only the scene with a size limit starts with a regular file, so only there is old
            // content left to compare.
            if (c.fsize) {
                std::ifstream in(target);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old_text) << c.scene;
            }
        }
    }
}

// Saving through a symbolic link must replace the content of the file it leads to, not the link,
// and keep that file's permissions.
TEST_F(PrintTest, AReplacedPdfKeepsTheLinkAndTheModeOfTheFile) {
    std::filesystem::create_directory(folder.path / "kept");
    std::ofstream(folder.path / "kept" / "report.pdf") << "old";
    // Set explicitly, so the expected 0640 does not depend on the umask of whoever runs the test.
    std::filesystem::permissions(folder.path / "kept" / "report.pdf", std::filesystem::perms(0640));
    // A relative link target is resolved from the folder of the link, so this one leads to
    // kept/report.pdf inside the temporary folder.
    std::filesystem::create_symlink("kept/report.pdf", folder.path / "link.pdf");
    CTextPrintJob job;
    job.report = {"Report", Lines(3)};
    ASSERT_EQ(ui::SaveTextPdf(job, nullptr, QString::fromStdString(Pdf("link.pdf"))), PrintOutcome::Printed);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.path / "link.pdf"));
    EXPECT_EQ(std::filesystem::status(folder.path / "kept" / "report.pdf").permissions(),
              std::filesystem::perms(0640));
    EXPECT_NE(PageText(Pdf("link.pdf"), 1).find("Line 3"), std::string::npos);
    // A temporary file used for the replacement would show up here, beside the real file.
    EXPECT_EQ(Names(folder.path / "kept"), std::set<std::string>{"report.pdf"});
}

// Adds a plotted screen graph to the fixture. Its black background and white trace are the reverse
// of what is expected on paper, so a print that kept the screen's colours would be noticed.
class GraphReport : public PrintTest {
protected:
    void SetUp() override {
        graph.resize(640, 400);
        graph.SetBackgroundColor(Qt::black);
        graph.SetGridColor(QColor(192, 192, 255));
        graph.SetPlotColor(Qt::white);
        graph.SetXUnits("Samples");
        graph.SetYUnits("Temperature");
        // A sine between 60 and 80 over 300 points; the cursor test picks the record at index 150
        // and needs at least that many.
        for (int i = 0; i < 300; ++i) graph.AppendPoint(70 + 10 * std::sin(i / 30.0));
        graph.Redraw();
    }
    COScopeCtrl graph;
    CGraphPrintJob job;
};

TEST_F(GraphReport, EmptyListPrintsTitleAndGraphOnOnePage) {
    for (const bool withGraph : {true, false}) {
        const std::string pdf = Pdf(withGraph ? "graph.pdf" : "title.pdf");
        // The whole report is replaced on each pass, because the print before it has consumed the
        // graph.
        job.report = {{"DataLog Report", {}}, std::nullopt};
        if (withGraph) job.report.graph = graph.plot();
        prompter.printerAnswers = {QString::fromStdString(pdf)};
        ASSERT_EQ(ui::PrintGraph(job, nullptr), PrintOutcome::Printed);
        ASSERT_EQ(PageCount(pdf), 1);
        const std::string text = PageText(pdf, 1);
        EXPECT_NE(text.find("DataLog Report"), std::string::npos);
        // Compares two truth values, so the one line demands the axis title with a graph and its
        // absence without one.
        EXPECT_EQ(text.find("Temperature") != std::string::npos, withGraph) << "the graph's Y title";
        EXPECT_EQ(text.find("Page"), std::string::npos);
        EXPECT_FALSE(job.report.graph) << "later pages carry text only";
    }
}

TEST_F(GraphReport, LinesFollowTheGraphAndLaterPagesAreText) {
    job.report = {{"DataLog Report", Lines(40)}, graph.plot()};
    prompter.printerAnswers = {QString::fromStdString(Pdf("long.pdf"))};
    ASSERT_EQ(ui::PrintGraph(job, nullptr), PrintOutcome::Printed);
    ASSERT_EQ(PageCount(Pdf("long.pdf")), 2);
    // The position expected below comes to 3530 - 45 + 37 + 75 + 75 = 3672 pixels; 600 / 16 is an
    // integer division and gives 37. The map is sorted by line number, so its first entry is the
    // topmost line.
    const auto tops = LineTops(Pdf("long.pdf"), 1);
    ASSERT_FALSE(tops.empty());
    // The X title's top lies 45 - D/16 - D/8 above the box bottom (3530); the
    // lines start one label height (75) under it, not over it.
    EXPECT_NEAR(tops.begin()->second, 3530 - 45 + 600 / 16 + 600 / 8 + 75, 12)
        << "under the graph and its X title";
    EXPECT_NE(PageText(Pdf("long.pdf"), 2).find("Page 2"), std::string::npos);
    EXPECT_EQ(PageText(Pdf("long.pdf"), 2).find("Temperature"), std::string::npos);
}

// The right edge of a word on a page, in points; -1 when it is not there.
double WordRight(const std::string& pdf, int page, const std::string& word) {
    // The word goes into the pattern unescaped, so it must not contain characters with a meaning
    // in regular expressions. If it occurs more than once on the page, the first one counts.
    const std::string html = run_command({KT43X_PDFTOTEXT, "-bbox", "-f", std::to_string(page), "-l",
                                          std::to_string(page), pdf, "-"})
                                 .out;
    std::smatch m;
    return std::regex_search(html, m, std::regex("xMax=\"([0-9.]+)\"[^>]*>" + word + "</word>"))
               ? std::stod(m[1])
               : -1;
}

TEST_F(GraphReport, ASealedReportShowsTheHashOnEveryPageWithinTheRuleAndAnUnsealedOneNowhere) {
    const std::string sha = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    for (const bool sealed : {true, false}) {
        const std::string pdf = Pdf(sealed ? "sealed.pdf" : "unsealed.pdf");
        auto lines = Lines(120);  // 32 under the graph, 71, then 17 and the rule
        lines.push_back(report::kRuleLine);
        // Assigning a new report also drops the seal of the pass before, so the second pass prints
        // unsealed.
        job.report = {{"DataLog Report", lines}, graph.plot()};
        if (sealed) job.report.seal = report::ReadingSeal{sha, {"Approved by ann on 2026-12-25 19:41:11 UTC"}};
        prompter.printerAnswers = {QString::fromStdString(pdf)};
        ASSERT_EQ(ui::PrintGraph(job, nullptr), PrintOutcome::Printed);
        ASSERT_EQ(PageCount(pdf), 3);
        for (int page = 1; page <= 3; ++page) {
            const std::string text = PageText(pdf, page);
            EXPECT_EQ(text.find("SHA-256 " + sha) != std::string::npos, sealed) << "page " << page;
            // Page numbers appear with or without a seal; the hash must not displace them.
            EXPECT_EQ(text.find("Page " + std::to_string(page)) != std::string::npos, true) << "page " << page;
        }
        if (sealed) {
            // The rule is the last line and so lies on page 3. Its right edge serves as the bound
            // for the hash on all three pages, and the assertion after it rules out the -1 of a
            // word not found, which no hash could satisfy.
            const double rule = WordRight(pdf, 3, report::kRuleLine);
            ASSERT_GT(rule, 0);
            for (int page = 1; page <= 3; ++page) EXPECT_LE(WordRight(pdf, page, sha), rule) << "page " << page;
        }
    }
}

// A 150 dpi page in memory, whose page ends can be made to fail.
class ImageDocument final : public PrintDocument {
public:
    // 1275 by 1650 pixels at 150 dpi is 8.5 by 11 inches. Qt keeps an image's resolution in dots
    // per metre, and it is set before the painter begins because text given in points is scaled by
    // it.
    ImageDocument() : image(1275, 1650, QImage::Format_RGB32) {
        image.setDotsPerMeterX(static_cast<int>(150 / 0.0254));
        image.setDotsPerMeterY(static_cast<int>(150 / 0.0254));
        image.fill(Qt::white);
        p.begin(&image);
    }
    QPainter& painter() override { return p; }
    report::PageMetrics metrics() const override { return {image.width(), image.height(), 150}; }
    bool newPage() override {
        ++pagesEnded;
        // The page is counted even when it fails, so a test can tell that the job stopped at the
        // first failure.
        return !failPageEnd;
    }
    bool end() override {
        ended = true;
        return p.end();
    }
    void abort() override {
        aborted = true;
        p.end();
    }

    QImage image;
    // Declared after image and so destroyed before it; a painter must not outlive the device it
    // paints on.
    QPainter p;
    bool failPageEnd = false;
    int pagesEnded = 0;
    bool ended = false, aborted = false;
};

// Printing borrows the data of a live graph, cursor included. The test checks the paper for print
// colours and a dashed cursor line, then redraws the widget to show that its own colours and size
// were not disturbed.
TEST_F(GraphReport, TheGraphPrintsInPrintColoursWithADashedCursorAndTheScreenStaysAsItWas) {
    graph.show();
    const auto& r = graph.records()[150];
    // Record positions count from the contents rectangle, while mouse positions count from the
    // widget's corner, hence the added offset.
    QTest::mouseMove(&graph, QPoint(r.x, r.y) + graph.contentsRect().topLeft());
    ASSERT_TRUE(graph.cursorPoint().valid);
    const QImage screen = graph.surface().copy();  // the cursor line included: a draw puts it back

    job.report = {{"DataLog Report", Lines(3)}, graph.plot()};
    ImageDocument document;
    ASSERT_TRUE(job.PrintGraph(document));
    EXPECT_TRUE(document.ended);
    EXPECT_EQ(document.pagesEnded, 0);

    const report::Box box = report::GraphBox(document.metrics());
    oscope::ViewState view;
    // Lays out the same series in the same box at 150 dpi, which tells where record 150, and with
    // it the cursor line, falls on the page.
    const auto printed = oscope::Draw(graph.series(), graph.settings(),
                                      oscope::SizeRect(box.left, box.top, box.right, box.bottom), 150, view);
    const QImage& page = document.image;
    // The mask removes the alpha byte, leaving the colour alone. On screen this background would
    // be black.
    EXPECT_EQ(page.pixel(box.left + 2, box.top + 2) & 0xFFFFFF, 0xFFFFFFu) << "white background";
    const int x = printed.records[150].x;
    int dashes = 0, blackDashes = 0, gaps = 0, whiteGaps = 0;
    for (int y = printed.frame.plot.top + 1; y < printed.frame.plot.bottom; ++y) {
        const bool black = (page.pixel(x, y) & 0xFFFFFF) == 0;
        // The dash pattern repeats every 6 pixels from the top of the plot: offsets 0 to 2 are
        // dash, 3 to 5 are gap. The loop starts at offset 1, so it meets two dash pixels, then
        // three of gap.
        if ((y - printed.frame.plot.top) % 6 < 3) {
            ++dashes;
            blackDashes += black;
        } else {
            ++gaps;
            whiteGaps += !black;
        }
    }
    EXPECT_EQ(blackDashes, dashes) << "every dash is black";
    // Up to a tenth of the gap pixels may be black, as the trace itself runs through this column.
    EXPECT_GT(whiteGaps, gaps * 9 / 10) << "and the gaps between them are not";

    graph.Redraw();
    EXPECT_EQ(graph.surface(), screen) << "colours and size are the screen's again";
}

TEST(PrintPages, AFailedPageEndAbortsTheDocument) {
    CTextPrintJob job;
    // Long enough to need a second page, so the job has to call newPage and meets the failure.
    job.report = {"Report", Lines(200)};
    ImageDocument document;
    document.failPageEnd = true;
    EXPECT_FALSE(job.PrintText(document));
    EXPECT_TRUE(document.aborted);
    EXPECT_FALSE(document.ended);
    EXPECT_EQ(document.pagesEnded, 1);
    // Only lines already drawn are taken from the report; stopping at the failed page leaves the
    // rest.
    EXPECT_FALSE(job.report.ReportLines.empty()) << "no page after the one that failed";
}

}  // namespace
