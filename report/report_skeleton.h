// What every printed report shares: the choices of the option and HACCP
// dialogs, and the blocks the report lines are made of.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "report/reading_seal.h"

namespace report {

// The option dialog's check boxes and title; the defaults are its opening state.
struct ReportOptions {
    std::string title;
    bool serialNumber = true;
    bool firstSample = true;
    bool currentDateTime = true;
    bool samplesInMission = true;
    bool totalSamples = true;
    bool userMemory = true;
    bool sampleRate = true;
    bool cursorInfo = true;
    bool alarmInfo = true;
    bool rollOver = true;
    bool highestLowest = true;
    bool printGraph = true;
    bool tabulated = false;
    // Beyond the original, off unless ticked: the statistics of the plotted range.
    bool statistics = false;
};

// Each HACCP field takes at most this many characters, in the dialog and the tool.
inline constexpr std::size_t kHaccpFieldLimit = 128;

struct HaccpInfo {
    std::string processorName;
    std::string processorLocation;
    std::string product;
    std::string productionCode;
    std::string notes;  // may hold line breaks; printed as one line
};

inline const std::string kRuleLine(99, '=');
inline constexpr const char* kSignatureLine =
    "Signature:    __________________________________  Date: ______________";

// The rule, "Device Status Information:", " " and the lines; nothing without lines.
void AppendStatusBlock(std::deque<std::string>& lines, const std::vector<std::string>& statusLines);
// The rule, "Signatures:", " " and the signatures; nothing without a seal.
void AppendSignatureBlock(std::deque<std::string>& lines, const std::optional<ReadingSeal>& seal);
// The HACCP block (rule, heading, the five lines, signature), or the rule alone without one.
void AppendHaccpBlock(std::deque<std::string>& lines, const std::optional<HaccpInfo>& haccp);
// " ", the rule, the heading, " ", the column heading, " ", then the rows.
void AppendTabulatedBlock(std::deque<std::string>& lines, const std::string& heading,
                          const std::string& columns, const std::vector<std::string>& rows);

// The notes as one line: each line break becomes one space.
std::string OneLine(const std::string& text);

// A field's length as the dialog counts it (UTF-16 code units, so a
// character beyond U+FFFF counts two); nothing when the text is not UTF-8.
std::optional<std::size_t> HaccpFieldLength(const std::string& utf8);

}  // namespace report
