// The mission archive: one store of a new reading of a full 2048-sample
// KT430 mission into an SQLite file, the mission list with each of its
// filters over 100 000 missions, and the sync of 1000 readings from an
// SQLite archive to a PostgreSQL server (the test rig's own), and the audit
// trail: one entry appended to a trail of 10 000 on each engine, and the
// verify of those 10 000 entries. Each figure against its limit; the exit
// code says whether all were met.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "median_time.h"
#include "archive/mission_archive.h"
#include "mission/recorder_changes.h"
#include "mission/datalog_document.h"
#include "support/image_fixtures.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace {

using namespace kt43x;
using namespace kt43x::archive;
namespace fs = std::filesystem;

constexpr double kStoreLimitMs = 20;
constexpr double kListLimitMs = 100;
constexpr double kSyncLimitS = 10;
constexpr int kListed = 100000;
constexpr int kRecorders = 500;  // the listed missions are 200 of each
constexpr int kSynced = 1000;
constexpr double kAppendLimitMs = 20;
constexpr double kVerifyLimitS = 5;
constexpr int kAudited = 10000;

using Clock = std::chrono::steady_clock;
double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool report(const std::string& what, double value, double limit, const char* unit) {
    const bool met = value <= limit;
    std::printf("%-64s %9.3f %s  (limit %g %s: %s)\n", what.c_str(), value, unit, limit, unit,
                met ? "met" : "MISSED");
    return met;
}

bool failed(const std::string& what, const std::string& why) {
    std::printf("%s failed: %s\n", what.c_str(), why.c_str());
    return false;
}

std::uint8_t bcd(int value) { return static_cast<std::uint8_t>(value / 10 * 16 + value % 10); }

// The fixture mission with 2048 samples and every datalog byte a temperature.
DeviceMemoryImage full_mission() {
    DeviceMemoryImage image = test::kt430_mission_image();
    image[reg::kMissionSamples] = 2048 & 0xFF;
    image[reg::kMissionSamples + 1] = 2048 >> 8;
    for (int i = 0; i < datalog::kDatalogBytes; ++i)
        image[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(100 + (i * 7) % 60);
    return image;
}

// The n-th reading of the full mission: one datalog byte differs from the mission's own.
DeviceMemoryImage full_mission_reading(const DeviceMemoryImage& mission, int n) {
    DeviceMemoryImage image = mission;
    image[page::kDatalogFirst * kPageSize + n % datalog::kDatalogBytes] ^=
        static_cast<std::uint8_t>(1 + n / datalog::kDatalogBytes);
    return image;
}

bool bench_store(const fs::path& folder) {
    const char* what = "store of a new reading, 2048 samples, SQLite";
    std::string why;
    auto archive = open_archive((folder / "store.sqlite").string(), &why);
    if (!archive) return failed(what, why);
    const DeviceMemoryImage mission = full_mission();
    const ReadingOrigin origin = local_origin("kt43xctl");
    bool stored = true;
    const double ms = median_ms(301, [&](int n) {
        const auto result = archive->store(full_mission_reading(mission, n), origin, &why);
        stored = stored && result && result->isNew;
    });
    if (!stored) return failed(what, why.empty() ? "a reading was not new" : why);
    return report(std::string(what) + ", median of 301", ms, kStoreLimitMs, "ms");
}

// Mission n of the list: recorder n % 500, started n * 37 minutes after
// 2020-01-01 00:00, an alarm on one in ten, "Freezer" in the user memory of one in a hundred.
struct Listed {
    DeviceMemoryImage image;
    std::string start;  // "YYYY-MM-DD"
    bool alarm = false;
    bool freezer = false;
};

Listed listed_mission(int n) {
    using namespace std::chrono;
    Listed m;
    m.image = test::kt430_mission_image();
    DeviceMemoryImage& image = m.image;
    image[reg::kSerialNumber + 6] = static_cast<std::uint8_t>(n % kRecorders >> 8);
    image[reg::kSerialNumber + 7] = static_cast<std::uint8_t>(n % kRecorders);
    const sys_time<minutes> at = sys_days(2020y / January / 1) + minutes(37LL * n);
    const year_month_day day{floor<days>(at)};
    const hh_mm_ss<minutes> time{at - floor<days>(at)};
    image[reg::kMissionStartMinute] = bcd(static_cast<int>(time.minutes().count()));
    image[reg::kMissionStartHour] = bcd(static_cast<int>(time.hours().count()));
    image[reg::kMissionStartDay] = bcd(static_cast<int>(static_cast<unsigned>(day.day())));
    image[reg::kMissionStartMonth] = bcd(static_cast<int>(static_cast<unsigned>(day.month())));
    image[reg::kMissionStartYear] = bcd(static_cast<int>(day.year()) % 100);
    char start[16];
    std::snprintf(start, sizeof start, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    m.start = start;
    const int samples = 20 + n % 100;
    image[reg::kMissionSamples] = static_cast<std::uint8_t>(samples);
    for (int i = 0; i < samples; ++i)
        image[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(110 + (n + i) % 20);
    m.alarm = n % 10 == 0;
    image[reg::kStatus] =
        static_cast<std::uint8_t>(status::kMissionInProgress | (m.alarm ? status::kHighAlarm : 0));
    m.freezer = n % 100 == 0;
    char user[kPageSize + 1] = {};
    std::snprintf(user, sizeof user, m.freezer ? "Freezer lot %d" : "Cold chain %d", n);
    std::memcpy(image.data() + page::kUserMemory * kPageSize, user, kPageSize);
    return m;
}

std::string serial_of(int recorder) {
    DeviceMemoryImage image = listed_mission(recorder).image;
    return reading_facts(image).key.serial;
}

// The fill goes through store() into RAM, where a commit costs no disk
// sync, and the closed file is then copied to the folder the list is timed in.
bool fill_listed(const fs::path& file, const fs::path& scratch) {
    const fs::path built = scratch / "listed.sqlite";
    std::string why;
    {
        auto archive = open_archive(built.string(), &why);
        if (!archive) return failed("filling the list", why);
        const ReadingOrigin origin = local_origin("kt43xctl");
        const auto start = Clock::now();
        for (int n = 0; n < kListed; ++n)
            if (!archive->store(listed_mission(n).image, origin, &why))
                return failed("filling the list", why);
        std::printf("%d missions stored in %.1f s (the fill, not timed against a limit)\n", kListed,
                    ms_since(start) / 1000);
    }
    std::error_code ec;
    if (fs::exists(built.string() + "-wal") || !fs::copy_file(built, file, ec))
        return failed("copying the filled archive", ec ? ec.message() : "its log was not folded in");
    return true;
}

bool bench_list(const fs::path& folder, const fs::path& scratch) {
    const fs::path file = folder / "listed.sqlite";
    if (!fill_listed(file, scratch)) return false;
    std::string why;
    auto archive = open_archive(file.string(), &why);
    if (!archive) return failed("the list", why);
    const std::string serial = serial_of(7);
    struct Case {
        std::string what;
        MissionFilter filter;
        std::function<bool(int, const Listed&)> listed;  // the rows the filter must give
    };
    MissionFilter bySerial, byDates, alarms, search;
    bySerial.serial = serial;
    byDates.since = "2023-03-01";
    byDates.until = "2023-03-31";
    alarms.alarmsOnly = true;
    search.search = "freezer";
    const Case cases[] = {
        {"no filter", {}, [](int, const Listed&) { return true; }},
        {"serial " + serial, bySerial, [](int n, const Listed&) { return n % kRecorders == 7; }},
        {"2023-03-01 to 2023-03-31", byDates,
         [](int, const Listed& m) { return m.start >= "2023-03-01" && m.start <= "2023-03-31"; }},
        {"alarms only", alarms, [](int, const Listed& m) { return m.alarm; }},
        {"search \"freezer\"", search, [](int, const Listed& m) { return m.freezer; }},
    };
    bool met = true;
    constexpr std::size_t kPart = kListingPartRows;
    for (const Case& c : cases) {
        std::size_t expected = 0;
        for (int n = 0; n < kListed; ++n) expected += c.listed(n, listed_mission(n));
        // What the Archive window does for a filter: count the listing, fetch its first part.
        std::size_t counted = 0, rows = 0;
        const double ms = median_ms(11, [&](int) {
            counted = archive->count_missions(c.filter, &why).value_or(0);
            const auto part = archive->missions(c.filter, &why, {}, {0, kPart});
            rows = part ? part->size() : 0;
        });
        if (counted != expected || rows != std::min(expected, kPart))
            return failed("the list, " + c.what, std::to_string(counted) + " counted and " + std::to_string(rows) +
                                                     " rows, not " + std::to_string(expected));
        met = report("list of 100000, " + c.what + ": " + std::to_string(counted) + " counted, first " +
                         std::to_string(rows) + " rows, median of 11",
                     ms, kListLimitMs, "ms") &&
              met;
    }
    // Sorted by another column, as a click on its header asks.
    const double sorted = median_ms(11, [&](int) {
        archive->count_missions({}, &why);
        archive->missions({}, &why, {MissionOrder::By::Samples, true}, {0, kPart});
    });
    met = report("list of 100000 by samples, first " + std::to_string(kPart) + " rows, median of 11", sorted,
                 kListLimitMs, "ms") &&
          met;
    // Every row in memory at once, as `kt43xctl archive list` prints them: a figure, not the window's wait.
    std::size_t all = 0;
    const double whole = median_ms(5, [&](int) { all = archive->missions({}, &why).value_or(std::vector<MissionRow>{}).size(); });
    std::printf("all %zu rows of 100000 at once (kt43xctl archive list), median of 5 %10.3f ms (no limit)\n", all,
                whole);
    return met;
}

bool bench_sync(const fs::path& folder) {
    const char* what = "sync of 1000 readings, SQLite to PostgreSQL";
    std::string why;
    auto local = open_archive((folder / "local.sqlite").string(), &why);
    if (!local) return failed(what, why);
    // Ten readings each of 100 full missions, as a workstation gathers them.
    const DeviceMemoryImage full = full_mission();
    const ReadingOrigin origin = local_origin("kt43xctl");
    for (int n = 0; n < kSynced; ++n) {
        DeviceMemoryImage image = full_mission_reading(full, n / 100);
        image[reg::kSerialNumber + 7] = static_cast<std::uint8_t>(n % 100);
        if (!local->store(image, origin, &why)) return failed(what, why);
    }
    test::PgServer server;
    if (!server.running()) return failed(what, server.why());
    auto shared = open_archive(server.url("bench"), &why);
    if (!shared) return failed(what, why);
    const auto start = Clock::now();
    const auto synced = local->sync_to(*shared, &why);
    const double s = ms_since(start) / 1000;
    if (!synced) return failed(what, why);
    if (synced->uploaded != kSynced)
        return failed(what, std::to_string(synced->uploaded) + " uploaded, not " + std::to_string(kSynced));
    return report(std::string(what) + ", batches of 100", s, kSyncLimitS, "s");
}


// A threshold change as the tool enters it, the n-th of a run.
AuditEntry audit_change(int n) {
    const RecorderChange change{action::kThresholds, RecorderModel::KT430, "01020A0B0C0D0E0F",
                                {{reg::kLowThreshold, 0x54, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n)}},
                                Confirmation::Confirmed};
    AuditEntry entry = change_entry(change, local_actor("kt43xctl"));
    entry.detail += " #" + std::to_string(n);  // each entry its own content
    return entry;
}

// Fills the trail to kAudited entries, then times one more append (median of 301) and the verify.
bool bench_audit(MissionArchive& archive, const std::string& engine) {
    const std::string what = "audit: one entry appended to " + std::to_string(kAudited) + ", " + engine;
    std::string why;
    const auto fill_start = Clock::now();
    for (int n = 0; n < kAudited; ++n)
        if (!archive.append_audit(audit_change(n), &why)) return failed(what, why);
    std::printf("%d audit entries appended on %s in %.1f s (the fill, not timed against a limit)\n", kAudited,
                engine.c_str(), ms_since(fill_start) / 1000);
    bool appended = true;
    const double ms = median_ms(301, [&](int n) {
        appended = archive.append_audit(audit_change(kAudited + n), &why).has_value() && appended;
    });
    if (!appended) return failed(what, why);
    const bool met = report(what + ", median of 301", ms, kAppendLimitMs, "ms");
    const std::string checked = "audit verify of " + std::to_string(kAudited + 301) + " entries, " + engine;
    const auto start = Clock::now();
    const auto check = archive.verify_audit(&why);
    const double s = ms_since(start) / 1000;
    if (!check) return failed(checked, why);
    if (!check->faults.empty()) return failed(checked, check->faults.front());
    return report(checked, s, kVerifyLimitS, "s") && met;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The archives live where the bench is told (default: the temporary
    // folder), as a workstation's archive lives on its disk; the list's fill is made in RAM.
    const fs::path base = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
    const fs::path ram = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : base;
    std::string pattern = (base / "kt43x-bench-archive-XXXXXX").string();
    std::string scratchPattern = (ram / "kt43x-bench-archive-XXXXXX").string();
    if (!mkdtemp(pattern.data()) || !mkdtemp(scratchPattern.data())) {
        std::printf("cannot make the bench's folders in %s and %s\n", base.c_str(), ram.c_str());
        return 1;
    }
    const fs::path folder = pattern, scratch = scratchPattern;
    std::printf("archives in %s\n", folder.c_str());
    bool met = bench_store(folder);
    met = bench_list(folder, scratch) && met;
    met = bench_sync(folder) && met;
    {
        std::string why;
        auto archive = open_archive((folder / "audit.sqlite").string(), &why);
        met = (archive ? bench_audit(*archive, "SQLite") : failed("audit on SQLite", why)) && met;
        test::PgServer server;
        auto shared = server.running() ? open_archive(server.url("audit"), &why) : nullptr;
        met = (shared ? bench_audit(*shared, "PostgreSQL") : failed("audit on PostgreSQL", why + server.why())) &&
              met;
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::remove_all(scratch, ec);
    return met ? 0 : 1;
}
