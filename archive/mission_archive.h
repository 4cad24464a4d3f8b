// The mission archive: every mission read, each read of it a reading that
// keeps the whole memory image. One schema on SQLite and PostgreSQL, opened
// (and created or migrated) through Qt SQL; prepared statements only; every
// write is one transaction. An object belongs to the thread that opened it.
#pragma once

#include "archive_layer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive_location.h"
#include "audit_trail.h"
#include "link/device_memory.h"
#include "reading_facts.h"
#include "reading_origin.h"

namespace kt43x::archive {

inline constexpr int kSchemaVersion = 2;

struct StoreResult {
    std::int64_t mission = 0, reading = 0;
    bool isNew = false;  // false: the mission already held this image
    ReadingFacts facts;
};

struct MissionFilter {
    std::string serial{};            // 16 hex digits; empty for any
    std::string since{}, until{};    // "YYYY-MM-DD", the mission's start, both days included; empty for open
    bool alarmsOnly = false;         // a high or low alarm
    std::string search{};            // in the serial, model, start or user memory; empty for any
};

// The order of a listing; ties, and missions without the value, come in the
// archive's own order after those with it: newest start first.
struct MissionOrder {
    enum class By { Start, Serial, Model, Samples, Rate, Minimum, Maximum, MeanKinetic, Alarms, Readings, LastRead };
    By by = By::Start;
    bool ascending = false;
};

// A part of a listing: up to limit rows (0 for all) after the first offset.
// A window fetches a few screens at a time.
inline constexpr std::size_t kListingPartRows = 200;
struct ListingPart {
    std::size_t offset = 0, limit = 0;
};

struct MissionRow {
    std::int64_t id = 0;
    MissionKey key;
    ReadingSummary summary;  // of the latest reading
    int readings = 0;
    std::int64_t latestReading = 0;
    std::string latestSha256;
    std::string lastRead;  // read time of the latest reading, UTC
};

struct ReadingRow {
    std::int64_t id = 0, mission = 0;
    std::string sha256;
    ReadingOrigin origin;
    std::uint32_t samples = 0;
};

class MissionArchive {
public:
    // Opens the archive, creating it (and an SQLite file's folder) or
    // migrating it to this schema; nothing and the reason when it cannot be
    // used: not an archive, a newer schema, a folder that takes no file, a
    // server that refuses.
    static std::unique_ptr<MissionArchive> open(const ArchiveLocation& where, std::string* why);
    ~MissionArchive();
    MissionArchive(const MissionArchive&) = delete;
    MissionArchive& operator=(const MissionArchive&) = delete;

    const ArchiveLocation& location() const;

    // Stores the image as a reading of its mission; nothing and the reason when the write failed.
    std::optional<StoreResult> store(const DeviceMemoryImage& image, const ReadingOrigin& origin,
                                     std::string* why);

    // Newest start first unless told; nothing when the query failed.
    std::optional<std::vector<MissionRow>> missions(const MissionFilter& filter, std::string* why,
                                                    const MissionOrder& order = {}, const ListingPart& part = {});
    std::optional<std::size_t> count_missions(const MissionFilter& filter, std::string* why);
    // The serial numbers held, in order, and the first and last start day ("YYYY-MM-DD"; none without starts).
    std::optional<std::vector<std::string>> serials(std::string* why);
    struct StartDays {
        std::optional<std::string> first, last;
    };
    std::optional<StartDays> start_days(std::string* why);
    std::optional<MissionRow> mission(std::int64_t id, std::string* why);
    // Oldest first.
    std::optional<std::vector<ReadingRow>> readings(std::int64_t mission, std::string* why);
    // The image of a reading of the mission, or of its latest reading.
    std::optional<DeviceMemoryImage> image(std::int64_t mission, std::optional<std::int64_t> reading,
                                           std::string* why);

    // The audit trail. Every append is one transaction that takes the
    // chain's end under the write lock (PostgreSQL: a transaction advisory
    // lock), so two stations never fork it. Appends fill seq and the hashes
    // and return the entry as stored.
    std::optional<AuditEntry> append_audit(AuditEntry entry, std::string* why);
    // A signature of the reading (of the mission, or its latest) by the
    // actor; refused for a meaning not in kSignatureMeanings.
    std::optional<AuditEntry> sign(std::int64_t mission, std::optional<std::int64_t> reading,
                                   const std::string& meaning, const std::string& comment, const Actor& actor,
                                   std::string* why);
    // Oldest first.
    std::optional<std::vector<AuditEntry>> audit_entries(const AuditFilter& filter, std::string* why);
    // The signatures of the image with this hash, oldest first.
    std::optional<std::vector<AuditEntry>> signatures(const std::string& readingSha256, std::string* why);
    // Walks the chain, then every signature against its reading's image and
    // every reading's image against its hash; only reads.
    std::optional<AuditCheck> verify_audit(std::string* why);

    struct SyncResult {
        int uploaded = 0;  // readings the other archive lacked
        int present = 0;   // readings it held already
        int entries = 0;   // audit entries it lacked, appended to its own chain
    };
    // Uploads the readings `to` lacks, in batches of one transaction each,
    // with their own origins; idempotent by image hash. Then the audit
    // entries it lacks (by content hash), in this chain's order, onto the end
    // of its own chain. This archive only reads.
    std::optional<SyncResult> sync_to(MissionArchive& to, std::string* why, int batch = 100,
                                      const std::function<void(int done, int total)>& progress = {});

    struct Connection;

private:
    explicit MissionArchive(std::unique_ptr<Connection> connection);
    std::optional<StoreResult> store_in_transaction(const DeviceMemoryImage& image, const ReadingFacts& facts,
                                                    const ReadingOrigin& origin, std::string* why);
    std::optional<ReadingOrigin> reading_origin(std::int64_t reading, std::string* why);
    bool sync_entries(MissionArchive& to, SyncResult& result, std::string* why, int batch);
    std::unique_ptr<Connection> db_;
};

// parse_archive_location then open, the reasons in one line.
std::unique_ptr<MissionArchive> open_archive(const std::string& url, std::string* why);

}  // namespace kt43x::archive
