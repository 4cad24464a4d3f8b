/*
 * Keeps recorder memory images in an SQLite or PostgreSQL database and lists, counts and loads
 * them again. Opening checks the target, connects, migrates the schema and hands the connection to
 * a MissionArchive. Storing runs in one write transaction: the mission's row is made or found by
 * its key, the image is added unless that mission already holds the same hash, and a new reading
 * updates the mission and gets an audit entry. Searches join fixed SQL texts and bind the filter's
 * values. A failure comes back as an empty result, with the reason in why where the caller passed
 * one.
 */
#include "mission_archive.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "archive_connection.h"

namespace kt43x::archive {

namespace {

// Ten seconds, used twice: as SQLite's own wait for a lock and as the limit of the retry loop in
// use_wal.
constexpr int kBusyTimeoutMs = 10000;

QString text(const std::string& s) { return QString::fromStdString(s); }
// An absent value is bound as a typed NULL, not as an empty text, so that text_of gives it back as
// absent and the date conditions and NULLS LAST treat it as unknown.
QVariant optional_text(const std::optional<std::string>& s) {
    return s ? QVariant(text(*s)) : QVariant(QMetaType(QMetaType::QString));
}
QVariant optional_number(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}
std::optional<std::string> text_of(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toString().toStdString();
}
std::optional<double> number_of(const QVariant& v) {
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

// Qt keeps connections in a registry by name, and adding a second one under a name already there
// replaces the first. The atomic counter keeps the names apart even when archives are opened on
// several threads: kt43x-archive-0, kt43x-archive-1 and so on.
QString connection_name() {
    static std::atomic<int> next{0};
    return QString("kt43x-archive-%1").arg(next++);
}

// An SQLite file is refused before the driver touches it unless it is one:
// the driver would take any file and fail later, or turn an empty one into a database.
bool sqlite_file_usable(const std::string& path, std::string* why) {
    namespace fs = std::filesystem;
    // The overloads taking an error code report trouble here instead of throwing.
    std::error_code ec;
    const fs::path file(path);
    if (fs::exists(file, ec)) {
        if (!fs::is_regular_file(file, ec)) {
            if (why) *why = path + " is not an archive: not a regular file";
            return false;
        }
        if (fs::file_size(file, ec) == 0) return true;
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) {
            if (why) *why = "cannot open " + path + ": " + f.errorString().toStdString();
            return false;
        }
        // The header is 15 characters and a closing zero byte, so the length is given explicitly;
        // without it the zero would be left out of the comparison. A file shorter than 16 bytes
        // yields fewer bytes and fails as well.
        if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
            if (why) *why = path + " is not an archive: not an SQLite file";
            return false;
        }
        return true;
    }
    // No file yet: the driver will create it, but not the folders above it, so these are made
    // first. A bare file name has no parent path and needs none.
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            if (why) *why = "cannot make the archive's folder " + folder.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// WAL lets readers and one writer work at once. Switching to it takes the
// file alone and does not wait on the busy timeout; the mode stays in the
// file, so only processes opening a new archive at once meet here, and they
// take turns until the timeout.
bool use_wal(QSqlDatabase& db, std::string* why) {
    // The steady clock does not jump when the system time is set, so the wait can be neither cut
    // short nor stretched by that.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (;;) {
        QSqlQuery query(db);
        if (query.exec("PRAGMA journal_mode=WAL")) {
            if (query.next() && query.value(0).toString().compare("wal", Qt::CaseInsensitive) == 0) return true;
            if (why) *why = "the file takes no write-ahead log";
            return false;
        }
        const bool busy = query.lastError().nativeErrorCode() == "5";  // SQLITE_BUSY
        // Only a busy file is worth another try. Other errors end the loop at once, and a busy one
        // ends it when the deadline has passed; until then it tries again after 5 ms.
        if (!busy || std::chrono::steady_clock::now() > deadline) {
            if (why) *why = one_line(query.lastError());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The order matters: the file is checked before the driver opens it, and its tables before
// use_wal, because switching the journal mode writes to the file. A database without tables passes
// as a new archive, and one with a schema_version table as an existing one.
bool open_sqlite(MissionArchive::Connection& c, std::string* why) {
    if (!sqlite_file_usable(c.where.path, why)) return false;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", c.name);
    db.setDatabaseName(text(c.where.path));
    // Connect options take effect when the connection opens, so they have to be set before open().
    db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        if (why) *why = "cannot open " + c.where.path + ": " + one_line(db.lastError());
        return false;
    }
    // Another program's database is left exactly as it was.
    if (const QStringList tables = db.tables(); !tables.isEmpty() && !tables.contains("schema_version")) {
        if (why) *why = c.where.shown + " is not a KT43x archive: it holds other tables";
        return false;
    }
    if (!use_wal(db, why)) {
        if (why) *why = "cannot use " + c.where.path + ": " + *why;
        return false;
    }
    QSqlQuery query(db);
    // FULL syncs every commit.
    for (const char* pragma : {"PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON"})
        if (!query.exec(pragma)) {
            if (why) *why = "cannot use " + c.where.path + ": " + one_line(query.lastError());
            return false;
        }
    return true;
}

bool open_postgresql(MissionArchive::Connection& c, std::string* why) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", c.name);
    // The connection is invalid when Qt could not load the driver's plugin. Checking it here gives
    // a message that names the cause, where open() would fail with a vaguer one.
    if (!db.isValid()) {
        if (why) *why = "the PostgreSQL driver of Qt SQL is missing (package libqt6sql6-psql)";
        return false;
    }
    // Parts missing from the location are not set, which leaves them to the defaults of the
    // PostgreSQL client library.
    if (!c.where.host.empty()) db.setHostName(text(c.where.host));
    if (c.where.port) db.setPort(c.where.port);
    if (!c.where.user.empty()) db.setUserName(text(c.where.user));
    db.setDatabaseName(text(c.where.database));
    // A server that does not answer is given up on instead of hanging the caller.
    db.setConnectOptions(text("connect_timeout=10" + (c.where.options.empty() ? "" : ";" + c.where.options)));
    if (!db.open()) {
        if (why) *why = "cannot reach the archive " + c.where.shown + ": " + one_line(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    // Keeps the server from sending notices, which rank below warnings, to this client.
    if (!query.exec("SET client_min_messages TO WARNING")) {
        if (why) *why = "cannot use the archive " + c.where.shown + ": " + one_line(query.lastError());
        return false;
    }
    return true;
}

// Reads the columns by position, so the numbers here must follow the order in kMissionColumns; a
// column added in the middle there shifts those after it. A NULL in an optional summary field
// comes back as absent, not as zero or an empty text.
MissionRow row_of(const QSqlQuery& q) {
    MissionRow row;
    row.id = q.value(0).toLongLong();
    row.key.model = model_of_name(q.value(1).toString().toStdString()).value_or(RecorderModel::KT430);
    row.key.serial = q.value(2).toString().toStdString();
    row.key.startStamp = q.value(3).toString().toStdString();
    row.key.sampleRate = q.value(4).toInt();
    row.summary.start = text_of(q.value(5));
    row.summary.firstSample = text_of(q.value(6));
    row.summary.lastSample = text_of(q.value(7));
    row.summary.samples = static_cast<std::uint32_t>(q.value(8).toLongLong());
    row.summary.minimum = number_of(q.value(9));
    row.summary.maximum = number_of(q.value(10));
    row.summary.mean = number_of(q.value(11));
    row.summary.meanKinetic = number_of(q.value(12));
    row.summary.highAlarm = q.value(13).toInt() != 0;
    row.summary.lowAlarm = q.value(14).toInt() != 0;
    row.summary.userMemory = q.value(15).toString().toStdString();
    row.readings = q.value(16).toInt();
    row.latestReading = q.value(17).toLongLong();
    row.latestSha256 = q.value(18).toString().toStdString();
    row.lastRead = q.value(19).toString().toStdString();
    return row;
}

// What a search looks in: the serial, model, start and user memory, in lower case.
QString search_text(const MissionKey& key, const ReadingSummary& s) {
    // Lower case on both sides makes a search ignore case: contains_pattern lowers the text sought
    // in the same way. LIKE alone would not do, since it minds case in PostgreSQL and by default
    // folds only ASCII letters in SQLite.
    return QString::fromStdString(key.serial + " " + model_name(key.model) + " " + s.start.value_or("") + " " +
                                  s.userMemory)
        .toLower();
}

// The summary columns, start_time to search_text, in the order of the table.
void bind_summary(QSqlQuery& q, const MissionKey& key, const ReadingSummary& s) {
    // Twelve values, bound by position for both the INSERT and the longer UPDATE in
    // store_in_transaction. Both statements must list these columns in this same order.
    q.addBindValue(optional_text(s.start));
    q.addBindValue(optional_text(s.firstSample));
    q.addBindValue(optional_text(s.lastSample));
    q.addBindValue(static_cast<qlonglong>(s.samples));
    q.addBindValue(optional_number(s.minimum));
    q.addBindValue(optional_number(s.maximum));
    q.addBindValue(optional_number(s.mean));
    q.addBindValue(optional_number(s.meanKinetic));
    q.addBindValue(s.highAlarm ? 1 : 0);
    q.addBindValue(s.lowAlarm ? 1 : 0);
    q.addBindValue(text(s.userMemory));
    q.addBindValue(search_text(key, s));
}

constexpr const char* kMissionColumns =
    "SELECT id, model, serial, start_stamp, sample_rate, start_time, first_sample, last_sample, samples, "
    "minimum, maximum, mean, mkt, high_alarm, low_alarm, user_memory, readings, latest_reading, latest_sha256, "
    "last_read FROM missions";

// A LIKE pattern that finds the text itself: its wildcards and the escape stand for themselves.
QString contains_pattern(const std::string& s) {
    // Works together with ESCAPE '!' in condition_of. The search "50%_A" becomes "%50!%!_a%": the
    // outer signs match anything around it, the inner ones just themselves.
    QString escaped;
    for (const QChar ch : QString::fromStdString(s).toLower()) {
        if (ch == '%' || ch == '_' || ch == '!') escaped += '!';
        escaped += ch;
    }
    return "%" + escaped + "%";
}

// The audit trail's entry of a reading new to the archive, by whoever read it.
AuditEntry archived_entry(const StoreResult& stored, const ReadingOrigin& origin) {
    AuditEntry entry;
    // The entry's time is that of archiving, not of reading the recorder, while the actor is taken
    // from the reading's origin and not from the account running now. The outcome stays empty, and
    // the chain fields are not set here.
    entry.timeUtc = audit_time_now();
    entry.actor = {origin.osUser, origin.fullName, origin.station, origin.program};
    entry.model = model_name(stored.facts.key.model);
    entry.serial = stored.facts.key.serial;
    entry.action = action::kReadingArchived;
    entry.detail = "reading " + std::to_string(stored.reading) + " of mission " + std::to_string(stored.mission) +
                   ", " + std::to_string(stored.facts.summary.samples) + " samples";
    entry.startStamp = stored.facts.key.startStamp;
    entry.sampleRate = stored.facts.key.sampleRate;
    entry.readingSha256 = stored.facts.sha256;
    return entry;
}

}  // namespace

// Gives the next calendar day, or nothing for a text that is not a real date: "2024-02-28" gives
// "2024-02-29", while "2023-02-29" is refused by ok(). condition_of also uses it merely to check a
// date.
std::optional<std::string> day_after(const std::string& day) {
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0, d = 0;
    char tail = 0;
    // The %c catches leftovers: "2024-1-5ab" is ten characters long too, but the "a" makes a
    // fourth conversion, so the count is not 3 and the text is refused.
    if (day.size() != 10 || std::sscanf(day.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) return std::nullopt;
    const year_month_day date{year(y), month(m), std::chrono::day(d)};
    if (!date.ok()) return std::nullopt;
    // Counting in sys_days carries over the ends of months and years: 2024-12-31 becomes
    // 2025-01-01.
    const year_month_day next{sys_days(date) + days(1)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(next.year()),
                  static_cast<unsigned>(next.month()), static_cast<unsigned>(next.day()));
    return std::string(text);
}

std::string sha256_of(const QByteArray& bytes) {
    return sha256_hex(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Drivers may spread an error over several lines; the first one is kept so that it fits into a
// message. An error without text still gives a wording, so the reason is not blank.
std::string one_line(const QSqlError& error) {
    QString message = error.text().trimmed();
    if (message.isEmpty()) message = "unknown database error";
    return message.split('\n').front().trimmed().toStdString();
}

MissionArchive::Connection::~Connection() {
    {
        // The inner block ends the life of this handle before removeDatabase is called. Qt warns
        // that the connection is still in use if a handle or query on it is alive at that point,
        // so queries must not outlive the Connection.
        QSqlDatabase database = db();
        if (database.isValid()) database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool MissionArchive::Connection::prepare(QSqlQuery& query, const QString& sql, std::string* why) const {
    if (query.prepare(sql)) return true;
    if (why) *why = "archive " + where.shown + ": " + one_line(query.lastError());
    return false;
}

bool MissionArchive::Connection::run(QSqlQuery& query, std::string* why) const {
    if (query.exec()) return true;
    if (why) *why = "archive " + where.shown + ": " + one_line(query.lastError());
    return false;
}

bool MissionArchive::Connection::begin_write(std::string* why) {
    QSqlQuery query(db());
    // In SQLite, IMMEDIATE takes the write lock at the start, waiting up to the busy timeout. A
    // plain BEGIN starts as a reader and may fail as busy at its first write, when another writer
    // has got in between. PostgreSQL lets several writers work at once and needs no such lock.
    if (query.exec(sqlite() ? "BEGIN IMMEDIATE" : "BEGIN")) return true;
    if (why) *why = "archive " + where.shown + ": " + one_line(query.lastError());
    return false;
}

bool MissionArchive::Connection::commit(std::string* why) {
    QSqlQuery query(db());
    if (query.exec("COMMIT")) return true;
    if (why) *why = "archive " + where.shown + ": " + one_line(query.lastError());
    // A COMMIT that failed can leave the transaction open, and the next BEGIN on this connection
    // would then fail. The reason is noted before, from the COMMIT's own query.
    rollback();
    return false;
}

void MissionArchive::Connection::rollback() {
    QSqlQuery query(db());
    query.exec("ROLLBACK");
}

std::unique_ptr<MissionArchive> MissionArchive::open(const ArchiveLocation& where, std::string* why) {
    // Qt SQL loads its drivers as plugins, through the application object.
    if (!QCoreApplication::instance()) {
        if (why) *why = "the archive needs the program's Qt application object";
        return nullptr;
    }
    auto c = std::make_unique<Connection>(where, connection_name());
    const bool opened = c->sqlite() ? open_sqlite(*c, why) : open_postgresql(*c, why);
    // Returning here destroys the Connection, which closes it and takes its name out of Qt's
    // registry. The migration runs just on a connection that opened.
    if (!opened || !migrate(*c, why)) return nullptr;
    return std::unique_ptr<MissionArchive>(new MissionArchive(std::move(c)));
}

std::unique_ptr<MissionArchive> open_archive(const std::string& url, std::string* why) {
    const auto where = parse_archive_location(url, why);
    return where ? MissionArchive::open(*where, why) : nullptr;
}

MissionArchive::MissionArchive(std::unique_ptr<Connection> connection) : db_(std::move(connection)) {}
// Defined here, where Connection is a complete type, as destroying the unique_ptr requires.
MissionArchive::~MissionArchive() = default;

const ArchiveLocation& MissionArchive::location() const { return db_->where; }

std::optional<StoreResult> MissionArchive::store(const DeviceMemoryImage& image, const ReadingOrigin& origin,
                                                 std::string* why) {
    // Worked out before the transaction begins, so that other writers do not wait for it.
    const ReadingFacts facts = reading_facts(image);
    WriteTransaction transaction(*db_);
    if (!transaction.begin(why)) return std::nullopt;
    auto result = store_in_transaction(image, facts, origin, why);
    if (!result) return std::nullopt;
    // A sync stores through store_in_transaction alone: it brings the entry of the reading with it.
    if (result->isNew && !append_entry(*db_, archived_entry(*result, origin), why)) return std::nullopt;
    if (!transaction.commit(why)) return std::nullopt;
    return result;
}

std::optional<StoreResult> MissionArchive::store_in_transaction(const DeviceMemoryImage& image,
                                                                const ReadingFacts& facts,
                                                                const ReadingOrigin& origin, std::string* why) {
    // Neither begins nor commits: the caller must have a write transaction open and must not
    // commit it when this returns nothing, since some of the rows may already be written by then.
    Connection& c = *db_;
    const ReadingSummary& s = facts.summary;
    const auto bind_key = [&](QSqlQuery& q) {
        q.addBindValue(model_name(facts.key.model));
        q.addBindValue(text(facts.key.serial));
        q.addBindValue(text(facts.key.startStamp));
        q.addBindValue(facts.key.sampleRate);
    };
    QSqlQuery add(c.db());
    // Inserts the mission unless its key is already there; either way the SELECT below then finds
    // the row. The count of readings starts at 0 because the UPDATE at the end adds the first
    // reading as well.
    if (!c.prepare(add,
                   "INSERT INTO missions (model, serial, start_stamp, sample_rate, start_time, first_sample, "
                   "last_sample, samples, minimum, maximum, mean, mkt, high_alarm, low_alarm, user_memory, "
                   "search_text, readings) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0) "
                   "ON CONFLICT (model, serial, start_stamp, sample_rate) DO NOTHING",
                   why))
        return std::nullopt;
    bind_key(add);
    bind_summary(add, facts.key, s);
    if (!c.run(add, why)) return std::nullopt;

    QSqlQuery find(c.db());
    if (!c.prepare(find,
                   "SELECT id, last_read FROM missions WHERE model = ? AND serial = ? AND start_stamp = ? AND "
                   "sample_rate = ?",
                   why))
        return std::nullopt;
    bind_key(find);
    if (!c.run(find, why)) return std::nullopt;
    if (!find.next()) {
        if (why) *why = "archive " + c.where.shown + ": the mission just stored cannot be found";
        return std::nullopt;
    }
    StoreResult result;
    result.facts = facts;
    result.mission = find.value(0).toLongLong();
    // Taken before the UPDATE overwrites it, to tell whether this reading is the latest.
    const QString lastRead = find.value(1).toString();
    find.finish();

    QSqlQuery insert(c.db());
    if (!c.prepare(insert,
                   "INSERT INTO readings (mission, sha256, image, read_utc, utc_offset, station, os_user, program, "
                   "samples) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (mission, sha256) DO NOTHING "
                   "RETURNING id",
                   why))
        return std::nullopt;
    insert.addBindValue(static_cast<qlonglong>(result.mission));
    insert.addBindValue(text(facts.sha256));
    // This constructor copies the image's bytes, so the bound value does not depend on the
    // caller's array.
    insert.addBindValue(QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
    insert.addBindValue(text(origin.readUtc));
    insert.addBindValue(origin.utcOffsetMinutes);
    insert.addBindValue(text(origin.station));
    insert.addBindValue(text(origin.osUser));
    insert.addBindValue(text(origin.program));
    insert.addBindValue(static_cast<qlonglong>(s.samples));
    if (!c.run(insert, why)) return std::nullopt;
    // RETURNING gives a row just when one was inserted; on a conflict there is none, and that is
    // how a new reading is told from one already held. The id is fetched before finish() drops the
    // row.
    result.isNew = insert.next();
    if (result.isNew) result.reading = insert.value(0).toLongLong();
    insert.finish();
    if (!result.isNew) {
        // The same bytes are already stored for this mission: their id is looked up and returned,
        // while the stored origin, the count of readings and the summary stay as they are.
        QSqlQuery held(c.db());
        if (!c.prepare(held, "SELECT id FROM readings WHERE mission = ? AND sha256 = ?", why)) return std::nullopt;
        held.addBindValue(static_cast<qlonglong>(result.mission));
        held.addBindValue(text(facts.sha256));
        if (!c.run(held, why) || !held.next()) {
            if (why && why->empty()) *why = "archive " + c.where.shown + ": the reading held cannot be found";
            return std::nullopt;
        }
        result.reading = held.value(0).toLongLong();
        return result;
    }

    // The mission's summary is its latest reading's: a reading synced in
    // later but read earlier counts, and leaves the summary as it is.
    const bool latest = lastRead.isEmpty() || text(origin.readUtc) >= lastRead;
    QSqlQuery update(c.db());
    const char* sql = latest ? "UPDATE missions SET readings = readings + 1, start_time = ?, first_sample = ?, "
                               "last_sample = ?, samples = ?, minimum = ?, maximum = ?, mean = ?, mkt = ?, "
                               "high_alarm = ?, low_alarm = ?, user_memory = ?, search_text = ?, latest_reading = ?, "
                               "latest_sha256 = ?, last_read = ? WHERE id = ?"
                             : "UPDATE missions SET readings = readings + 1 WHERE id = ?";
    if (!c.prepare(update, sql, why)) return std::nullopt;
    if (latest) {
        bind_summary(update, facts.key, s);
        update.addBindValue(static_cast<qlonglong>(result.reading));
        update.addBindValue(text(facts.sha256));
        update.addBindValue(text(origin.readUtc));
    }
    // The mission's id is the last placeholder of both statements: the sixteenth after twelve
    // summary values and three of the reading, or the sole one in the short form. It therefore has
    // to be bound after the block above.
    update.addBindValue(static_cast<qlonglong>(result.mission));
    if (!c.run(update, why)) return std::nullopt;
    return result;
}

namespace {

// The WHERE clause of a filter and its values, in order; the texts are fixed, the values bound.
struct Condition {
    QString where;
    QVariantList values;
};

std::optional<Condition> condition_of(const MissionFilter& filter, std::string* why) {
    // Conditions and values grow in step, so the bound values meet their placeholders in order. An
    // empty filter leaves the clause empty and matches all missions.
    QStringList conditions;
    Condition c;
    if (!filter.serial.empty()) {
        conditions << "serial = ?";
        // Just the filter's side is raised to upper case; the comparison counts on the column
        // holding upper case.
        c.values << QString::fromStdString(filter.serial).toUpper();
    }
    if (!filter.since.empty()) {
        if (!day_after(filter.since)) {
            if (why) *why = "the date " + filter.since + " is not a day YYYY-MM-DD";
            return std::nullopt;
        }
        // Compared as text: a start that begins with the day itself and goes on with a time is
        // longer than the bare day and sorts after it, so the first day is included. Missions
        // without a start have NULL here and drop out once a date is given.
        conditions << "start_time >= ?";
        c.values << text(filter.since);
    }
    if (!filter.until.empty()) {
        const auto next = day_after(filter.until);
        if (!next) {
            if (why) *why = "the date " + filter.until + " is not a day YYYY-MM-DD";
            return std::nullopt;
        }
        // The last day counts in full: until "2026-03-31" becomes start_time < "2026-04-01", which
        // keeps any time on the 31st.
        conditions << "start_time < ?";
        c.values << text(*next);
    }
    // The brackets are needed because AND, which joins the conditions, binds tighter than OR.
    if (filter.alarmsOnly) conditions << "(high_alarm = 1 OR low_alarm = 1)";
    if (!filter.search.empty()) {
        conditions << "search_text LIKE ? ESCAPE '!'";
        c.values << contains_pattern(filter.search);
    }
    if (!conditions.isEmpty()) c.where = " WHERE " + conditions.join(" AND ");
    return c;
}

// The column of each order, from a fixed list; the alarms as their count, high before low.
QString order_clause(const MissionOrder& order) {
    // Indexed by the value of MissionOrder::By, so the two lists must keep the same order and
    // length. The alarms sort as 3 for both, 2 for high alone, 1 for low alone and 0 for none.
    static const char* const columns[] = {"start_time", "serial",  "model",       "samples",
                                          "sample_rate", "minimum", "maximum",     "mkt",
                                          "high_alarm * 2 + low_alarm", "readings", "last_read"};
    const QString column = columns[static_cast<int>(order.by)];
    const QString direction = order.ascending ? " ASC" : " DESC";
    // Spelled out because the databases differ: by default SQLite takes NULL as the smallest value
    // and PostgreSQL as the largest.
    QString clause = " ORDER BY " + column + direction + " NULLS LAST";
    if (order.by != MissionOrder::By::Start) clause += ", start_time DESC NULLS LAST";
    // The unique id settles the remaining ties. Without it, rows that compare equal could change
    // places between two queries, and pages cut by LIMIT and OFFSET could repeat or miss a
    // mission.
    return clause + ", id DESC";
}

}  // namespace

std::optional<std::vector<MissionRow>> MissionArchive::missions(const MissionFilter& filter, std::string* why,
                                                                const MissionOrder& order,
                                                                const ListingPart& part) {
    Connection& c = *db_;
    const auto condition = condition_of(filter, why);
    if (!condition) return std::nullopt;
    QString sql = kMissionColumns + condition->where + order_clause(order);
    // A limit of 0 asks for all rows, and the offset is then ignored. With a limit of 50 and an
    // offset of 100, the rows 101 to 150 of the order are returned.
    if (part.limit > 0) sql += QString(" LIMIT %1 OFFSET %2").arg(part.limit).arg(part.offset);
    QSqlQuery query(c.db());
    // Must be set before the query runs; it spares the driver from keeping rows already passed,
    // which are not visited again here.
    query.setForwardOnly(true);
    if (!c.prepare(query, sql, why)) return std::nullopt;
    for (const QVariant& v : condition->values) query.addBindValue(v);
    if (!c.run(query, why)) return std::nullopt;
    std::vector<MissionRow> rows;
    if (part.limit > 0) rows.reserve(part.limit);
    while (query.next()) rows.push_back(row_of(query));
    return rows;
}

std::optional<std::size_t> MissionArchive::count_missions(const MissionFilter& filter, std::string* why) {
    Connection& c = *db_;
    // Built by the same function as the condition in missions(), so the count fits the listing for
    // an equal filter.
    const auto condition = condition_of(filter, why);
    if (!condition) return std::nullopt;
    QSqlQuery query(c.db());
    if (!c.prepare(query, "SELECT COUNT(*) FROM missions" + condition->where, why)) return std::nullopt;
    for (const QVariant& v : condition->values) query.addBindValue(v);
    if (!c.run(query, why) || !query.next()) return std::nullopt;
    return static_cast<std::size_t>(query.value(0).toLongLong());
}

std::optional<std::vector<std::string>> MissionArchive::serials(std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    query.setForwardOnly(true);
    if (!c.prepare(query, "SELECT DISTINCT serial FROM missions ORDER BY serial", why) || !c.run(query, why))
        return std::nullopt;
    std::vector<std::string> serials;
    while (query.next()) serials.push_back(query.value(0).toString().toStdString());
    return serials;
}

std::optional<MissionArchive::StartDays> MissionArchive::start_days(std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    if (!c.prepare(query, "SELECT MIN(start_time), MAX(start_time) FROM missions", why) || !c.run(query, why) ||
        !query.next())
        return std::nullopt;
    // MIN and MAX skip NULLs and still give one row when the table is empty, so an archive without
    // start times yields two absent days and not a failure. The first ten characters of a start
    // are its day.
    const auto day = [](const QVariant& v) -> std::optional<std::string> {
        if (v.isNull()) return std::nullopt;
        return v.toString().left(10).toStdString();
    };
    return StartDays{day(query.value(0)), day(query.value(1))};
}

std::optional<MissionRow> MissionArchive::mission(std::int64_t id, std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    if (!c.prepare(query, QString(kMissionColumns) + " WHERE id = ?", why)) return std::nullopt;
    query.addBindValue(static_cast<qlonglong>(id));
    if (!c.run(query, why)) return std::nullopt;
    // An unknown id counts as a failure with a reason, unlike in readings(), where an unknown
    // mission just gives an empty list.
    if (!query.next()) {
        if (why) *why = "the archive holds no mission " + std::to_string(id);
        return std::nullopt;
    }
    return row_of(query);
}

std::optional<std::vector<ReadingRow>> MissionArchive::readings(std::int64_t mission, std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    query.setForwardOnly(true);
    // Oldest first; the id settles the order of readings taken at the same time. The images are
    // left out, so that a listing does not load them; image() fetches one.
    if (!c.prepare(query,
                   "SELECT id, mission, sha256, read_utc, utc_offset, station, os_user, program, samples "
                   "FROM readings WHERE mission = ? ORDER BY read_utc, id",
                   why))
        return std::nullopt;
    query.addBindValue(static_cast<qlonglong>(mission));
    if (!c.run(query, why)) return std::nullopt;
    std::vector<ReadingRow> rows;
    while (query.next()) {
        ReadingRow r;
        r.id = query.value(0).toLongLong();
        r.mission = query.value(1).toLongLong();
        r.sha256 = query.value(2).toString().toStdString();
        r.origin.readUtc = query.value(3).toString().toStdString();
        r.origin.utcOffsetMinutes = query.value(4).toInt();
        r.origin.station = query.value(5).toString().toStdString();
        r.origin.osUser = query.value(6).toString().toStdString();
        r.origin.program = query.value(7).toString().toStdString();
        r.samples = static_cast<std::uint32_t>(query.value(8).toLongLong());
        rows.push_back(std::move(r));
    }
    return rows;
}

std::string missing_reading_text(std::int64_t mission, std::optional<std::int64_t> reading) {
    return reading ? "mission " + std::to_string(mission) + " has no reading " + std::to_string(*reading)
                   : "the archive holds no mission " + std::to_string(mission);
}

std::optional<DeviceMemoryImage> MissionArchive::image(std::int64_t mission, std::optional<std::int64_t> reading,
                                                       std::string* why) {
    Connection& c = *db_;
    QSqlQuery query(c.db());
    // With a reading given, both ids must match, so a reading of another mission is not found.
    // Without one, the join follows the mission's latest_reading, which store_in_transaction
    // keeps.
    const char* sql = reading ? "SELECT image, sha256, id FROM readings WHERE mission = ? AND id = ?"
                              : "SELECT r.image, r.sha256, r.id FROM readings r JOIN missions m ON "
                                "r.id = m.latest_reading WHERE m.id = ?";
    if (!c.prepare(query, sql, why)) return std::nullopt;
    query.addBindValue(static_cast<qlonglong>(mission));
    if (reading) query.addBindValue(static_cast<qlonglong>(*reading));
    if (!c.run(query, why)) return std::nullopt;
    if (!query.next()) {
        if (why) *why = missing_reading_text(mission, reading);
        return std::nullopt;
    }
    const QByteArray bytes = query.value(0).toByteArray();
    const std::string id = query.value(2).toString().toStdString();
    // The size is checked first because the copy below fills an array of fixed size and relies on
    // it. The hash is then computed anew from the bytes and compared with the one stored beside
    // them, so an image that no longer matches is refused instead of returned.
    if (bytes.size() != static_cast<qsizetype>(kMemorySize) ||
        sha256_of(bytes) != query.value(1).toString().toStdString()) {
        if (why) *why = "reading " + id + " of mission " + std::to_string(mission) + " is damaged: its hash differs";
        return std::nullopt;
    }
    DeviceMemoryImage image{};
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(image.data()));
    return image;
}

}  // namespace kt43x::archive
