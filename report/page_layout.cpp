#include "page_layout.h"

namespace report {

Box GraphBox(const PageMetrics& m) {
    const int u = m.unit();
    const int v = m.height / 280;
    return {10 * u, 10 * v, m.width - 10 * u, m.height / 2 + 10 * v};
}

ReportPage LayOutPage(ReportKind kind, const PageMetrics& m, int pageNumber, const std::string& title,
                      std::deque<std::string>& lines, std::optional<int> graphBottom) {
    const int h = m.lineHeight();
    ReportPage page;
    page.title = {title, m.width / 2, h};
    const int footerY = kind == ReportKind::Graph ? m.height - h / 2 - h : m.height - m.dpi / 14 - h;
    const PlacedText footer{"Page " + std::to_string(pageNumber), m.width / 2, footerY};

    int y = graphBottom ? *graphBottom : 2 * h;
    while (!lines.empty()) {
        page.lines.push_back({std::move(lines.front()), m.lineX(), y});
        lines.pop_front();
        y += h;
        if (y > m.bound()) {
            page.footer = footer;
            return page;
        }
    }
    page.done = true;
    if (pageNumber != 1) page.footer = footer;
    return page;
}

}  // namespace report
