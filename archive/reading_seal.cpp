/*
 * Turns the stored signatures of one image hash into a report's seal, one worded line each.
 */
#include "reading_seal.h"

#include "audit_trail.h"

namespace kt43x::archive {

bool read_seal(MissionArchive& archive, const std::string& readingSha256,
               std::optional<report::ReadingSeal>* seal, std::string* why) {
    const auto signatures = archive.signatures(readingSha256, why);
    if (!signatures) return false;
    // Only after the query succeeded: a failure leaves the caller's seal as it was.
    seal->reset();
    if (signatures->empty()) return true;
    report::ReadingSeal found{readingSha256, {}};
    for (const AuditEntry& signature : *signatures) found.signatures.push_back(signature_line(signature));
    *seal = std::move(found);
    return true;
}

}  // namespace kt43x::archive
