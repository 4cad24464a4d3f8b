// TEMPORARY: stands in for the store's signatures until it is merged; the
// lead deletes this file and its line in archive/CMakeLists.txt then.
#include "audit_trail.h"
#include "mission_archive.h"

namespace kt43x::archive {

std::optional<std::vector<AuditEntry>> MissionArchive::signatures(const std::string&, std::string*) {
    return std::vector<AuditEntry>{};
}

std::string signature_line(const AuditEntry& signature) {
    return signature.meaning + " by " + signature.actor.osUser + ": " + signature.comment;
}

}  // namespace kt43x::archive
