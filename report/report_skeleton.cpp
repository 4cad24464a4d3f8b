/*
 * Builds the blocks of a report as plain lines at the back of a deque, so the order of the calls
 * is the order in print. Page layout later takes the lines from the front. Two helpers serve the
 * HACCP fields: one flattens line breaks, the other measures length.
 */
#include "report_skeleton.h"

#include <algorithm>

#include "link/utf8_text.h"

namespace report {

void AppendStatusBlock(std::deque<std::string>& lines, const std::vector<std::string>& statusLines) {
    if (statusLines.empty()) return;
    lines.push_back(kRuleLine);
    lines.push_back("Device Status Information:");
    lines.push_back(" ");
    lines.insert(lines.end(), statusLines.begin(), statusLines.end());
}

void AppendSignatureBlock(std::deque<std::string>& lines, const std::optional<ReadingSeal>& seal) {
    // A seal without signatures adds no block either, so no heading stands over an empty list.
    if (!seal || seal->signatures.empty()) return;
    lines.push_back(kRuleLine);
    lines.push_back("Signatures:");
    lines.push_back(" ");
    lines.insert(lines.end(), seal->signatures.begin(), seal->signatures.end());
}

void AppendHaccpBlock(std::deque<std::string>& lines, const std::optional<HaccpInfo>& haccp) {
    // Added before the check, so the rule closes the section even without HACCP data.
    lines.push_back(kRuleLine);
    if (!haccp) return;
    lines.push_back("HACCP Reporting Information:");
    lines.push_back(" ");
    lines.push_back("Name of processor or importer: " + haccp->processorName);
    lines.push_back("Location of processor or importer: " + haccp->processorLocation);
    lines.push_back("Description of product: " + haccp->product);
    lines.push_back("Production code: " + haccp->productionCode);
    lines.push_back("Corrective action or notes: " + OneLine(haccp->notes));
    lines.push_back(" ");
    lines.push_back(" ");
    lines.push_back(kSignatureLine);
}

void AppendTabulatedBlock(std::deque<std::string>& lines, const std::string& heading,
                          const std::string& columns, const std::vector<std::string>& rows) {
    lines.push_back(" ");
    lines.push_back(kRuleLine);
    lines.push_back(heading);
    lines.push_back(" ");
    lines.push_back(columns);
    lines.push_back(" ");
    lines.insert(lines.end(), rows.begin(), rows.end());
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Drops the CR of a CR LF pair and lets the LF make the space: "a\r\nb" gives "a b", while
        // "a\n\nb" gets two spaces.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return line;
}

std::optional<std::size_t> HaccpFieldLength(const std::string& utf8) {
    const auto characters = kt43x::decode_utf8(utf8);
    if (!characters) return std::nullopt;
    // "A" followed by U+1F600 is 2 characters, one of them above U+FFFF, so the length is 2 + 1 =
    // 3.
    return characters->size() +
           static_cast<std::size_t>(
               std::count_if(characters->begin(), characters->end(), [](char32_t c) { return c > 0xFFFF; }));
}

}  // namespace report
