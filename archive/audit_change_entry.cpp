// The entry of a recorder change: the one part of the trail that stands on
// the change tracker's texts.
#include "audit_trail.h"

namespace kt43x::archive {

AuditEntry change_entry(const RecorderChange& change, const Actor& actor) {
    AuditEntry entry;
    entry.timeUtc = audit_time_now();
    entry.actor = actor;
    if (change.model) entry.model = model_name(*change.model);
    entry.serial = change.serial;
    entry.action = change.action;
    entry.outcome = confirmation_text(change.confirmation);
    entry.detail = change_detail(change);
    return entry;
}

}  // namespace kt43x::archive
