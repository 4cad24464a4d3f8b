// What the reports of a signed archived reading add to it: the reading's
// SHA-256, which every printed page shows, and its signatures, worded, which
// follow the status lines.
#pragma once

#include <string>
#include <vector>

namespace report {

struct ReadingSeal {
    std::string sha256;
    std::vector<std::string> signatures;  // "Reviewed by Ann Smith (ann) on ... UTC: checked", oldest first
};

// "SHA-256 HEX": the seal's line on every page, and the hash's line of a text report.
inline std::string SealHashLine(const ReadingSeal& seal) { return "SHA-256 " + seal.sha256; }

}  // namespace report
