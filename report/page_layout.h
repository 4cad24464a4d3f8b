// Where a printed report puts its title, lines and footer, in printer pixels;
// no Qt. One page at a time: laying out a page takes its lines off the list.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace report {

enum class ReportKind { Graph, Text };

struct PageMetrics {
    int width = 0;   // W, printable pixels across
    int height = 0;  // H, printable pixels down
    int dpi = 0;     // D, vertical

    int lineHeight() const { return dpi / 7; }
    int unit() const { return width / 215; }
    int lineX() const { return 10 * unit(); }
    // The room of a line: from lineX to as far from the right edge.
    int lineRoom() const { return width - 2 * lineX(); }
    // Past this a page ends and the next one begins.
    int bound() const { return height - 5 * lineHeight(); }
};

struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the graph goes on the first page of a graph report.
Box GraphBox(const PageMetrics& m);

// Text with its left edge and its top at the point.
struct PlacedText {
    std::string text;
    int x = 0;
    int y = 0;
    bool operator==(const PlacedText&) const = default;
};

struct ReportPage {
    PlacedText title;
    std::vector<PlacedText> lines;
    std::optional<PlacedText> footer;
    // A sealed report's hash, on a line of its own above the footer's, on every page.
    std::optional<PlacedText> seal;
    bool done = false;  // the lines ran out on this page
};

// How wide a UTF-8 text prints, in printer pixels.
using TextWidth = std::function<int(const std::string&)>;

// graphBottom: where the graph ends when it was drawn on this page. A line
// wider than the room is broken (after a blank, else between characters) and
// its rest goes back to the front of the list, so it flows on like any line;
// without a width nothing is broken. sealLine: the hash line of a sealed report.
ReportPage LayOutPage(ReportKind kind, const PageMetrics& m, int pageNumber, const std::string& title,
                      std::deque<std::string>& lines, std::optional<int> graphBottom,
                      const TextWidth& width = nullptr, const std::optional<std::string>& sealLine = std::nullopt);

}  // namespace report
