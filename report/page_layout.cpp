#include "page_layout.h"

#include <vector>

#include "link/utf8_text.h"

namespace report {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Scripts written without blanks between words may break between any two characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

struct Character {
    std::size_t at;  // byte offset
    char32_t value;  // U+FFFD for bytes that are not UTF-8
};

// A character is a lead byte and the continuation bytes after it.
std::vector<Character> CharactersOf(const std::string& line) {
    const auto continues = [&](std::size_t i) {
        return i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80;
    };
    std::vector<Character> characters;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t end = at + 1;
        while (continues(end)) ++end;
        const auto decoded = kt43x::decode_utf8(std::string_view(line).substr(at, end - at));
        characters.push_back({at, decoded && decoded->size() == 1 ? decoded->front() : U'\uFFFD'});
        at = end;
    }
    return characters;
}

std::string TrimmedEnd(std::string text) {
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

// The head of a line that fits the room, and the rest, which starts with no blank.
std::pair<std::string, std::string> BreakLine(const std::string& line, int room, const TextWidth& width) {
    const std::vector<Character> cs = CharactersOf(line);
    const auto offset = [&](std::size_t i) { return i < cs.size() ? cs[i].at : line.size(); };
    // Most characters that fit; at least one, so a line always moves on.
    std::size_t low = 1, high = cs.size();
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (width(line.substr(0, offset(middle))) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    std::size_t cut = low;
    for (std::size_t i = low; i > 0; --i) {
        const bool afterBlank = i < cs.size() && IsBlank(line[cs[i].at]) && !IsBlank(line[cs[i - 1].at]);
        const bool betweenWide =
            i < cs.size() && (BreaksAnywhere(cs[i - 1].value) || BreaksAnywhere(cs[i].value));
        if (afterBlank || betweenWide) {
            cut = i;
            break;
        }
    }
    std::size_t rest = offset(cut);
    while (rest < line.size() && IsBlank(line[rest])) ++rest;
    return {TrimmedEnd(line.substr(0, offset(cut))), line.substr(rest)};
}

}  // namespace

Box GraphBox(const PageMetrics& m) {
    const int u = m.unit();
    const int v = m.height / 280;
    return {10 * u, 10 * v, m.width - 10 * u, m.height / 2 + 10 * v};
}

ReportPage LayOutPage(ReportKind kind, const PageMetrics& m, int pageNumber, const std::string& title,
                      std::deque<std::string>& lines, std::optional<int> graphBottom,
                      const TextWidth& width, const std::optional<std::string>& sealLine) {
    const int h = m.lineHeight();
    ReportPage page;
    page.title = {title, m.width / 2, h};
    const int footerY = kind == ReportKind::Graph ? m.height - h / 2 - h : m.height - m.dpi / 14 - h;
    const PlacedText footer{"Page " + std::to_string(pageNumber), m.width / 2, footerY};
    // Between the bound and the footer's line there is room for more than one line.
    if (sealLine) page.seal = PlacedText{*sealLine, m.lineX(), footerY - h};

    int y = graphBottom ? *graphBottom : 2 * h;
    while (!lines.empty()) {
        std::string line = std::move(lines.front());
        lines.pop_front();
        if (width && width(line) > m.lineRoom()) {
            auto [head, rest] = BreakLine(line, m.lineRoom(), width);
            line = std::move(head);
            if (!rest.empty()) lines.push_front(std::move(rest));
        }
        page.lines.push_back({std::move(line), m.lineX(), y});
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
