// The audit trail from the tool: `audit list` and `audit verify` read it,
// `sign` adds a signature of an archived reading to it.
#pragma once

#include <string>

#include "archive/audit_trail.h"
#include "archive_commands.h"

namespace kt43x::ctl {

int run_audit_list(const ArchiveChoice& where, const archive::AuditFilter& filter, bool json);
// "N entries, chain intact", or each fault on a line of its own and a non-zero exit.
int run_audit_verify(const ArchiveChoice& where);
// SPEC is MISSION[:READING], the reading --archived names; none for any other source.
int run_sign(const ArchiveChoice& where, const std::string& spec, const std::string& meaning,
             const std::string& comment);

}  // namespace kt43x::ctl
