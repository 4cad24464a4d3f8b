/*
 * Derives from one memory image the mission's key, its summary and the image's hash. The model is
 * detected first because the decoding depends on it; the serial number and start stamp are then
 * read from the raw registers, the rest of the summary from the decoded mission.
 */
#include "reading_facts.h"

#include <QCryptographicHash>
#include <cstdio>

#include "link/utf8_text.h"
#include "mission/datalog_series.h"
#include "mission/datalog_stats.h"
#include "report/csv.h"

namespace kt43x::archive {

namespace {

std::optional<std::string> iso_minute(const std::optional<DeviceDateTime>& t) {
    if (!t) return std::nullopt;
    return report::IsoMinute(*t);
}

}  // namespace

std::optional<RecorderModel> model_of_name(const std::string& name) {
    // The match is exact, case included: "kt430" gives nothing.
    if (name == "KT430") return RecorderModel::KT430;
    if (name == "KT431") return RecorderModel::KT431;
    return std::nullopt;
}

ReadingFacts reading_facts(const DeviceMemoryImage& image) {
    const auto page = [&](int number) {
        // A view into the image, not a copy: page 2 begins at byte 2 * kPageSize.
        return std::span<const std::uint8_t, kPageSize>(image.data() + number * kPageSize, kPageSize);
    };
    const RecorderModel model = detect_model(page(page::kAnalog));
    const Mission m = datalog::decode_datalog(image, model);
    const auto registers = page(page::kRegisters);

    ReadingFacts facts;
    facts.key.model = model;
    facts.key.serial = hex_digits(std::span(image).subspan(reg::kSerialNumber, 8));
    // Taken undecoded, so the key has a stamp even when the decoded start is empty.
    facts.key.startStamp = hex_digits(registers.subspan(reg::kMissionStartMinute, 5));
    facts.key.sampleRate = m.summary.sampleRate;

    ReadingSummary& s = facts.summary;
    s.start = iso_minute(m.summary.start);
    s.samples = m.summary.samples;
    s.highAlarm = high_alarm_set(m.summary);
    s.lowAlarm = low_alarm_set(m.summary);
    s.userMemory = latin1_to_utf8(m.summary.userMemory);
    const int kept = static_cast<int>(m.records.count());
    // Without records both times stay empty; kept - 1 would be index -1.
    if (kept > 0) {
        s.firstSample = iso_minute(datalog::sample_time(m, 0));
        s.lastSample = iso_minute(datalog::sample_time(m, kept - 1));
    }
    // A KT430 counts as having temperatures whatever its channel bits; another model needs the
    // channel enabled, or the four statistics stay empty.
    const bool temperature = model == RecorderModel::KT430 ||
                             datalog::channel_enabled(m.channelEnables, datalog::Channel::Temperature);
    if (temperature) {
        const datalog::DatalogOptions celsius{TemperatureUnit::Celsius, datalog::Channel::Temperature};
        if (const auto stats = datalog::shown_statistics(m, celsius, 0, kept - 1)) {
            s.minimum = stats->minimum;
            s.maximum = stats->maximum;
            s.mean = stats->mean;
            s.meanKinetic = stats->meanKinetic;
        }
    }

    // Two images that differ in one datalog byte share a key but not this hash.
    facts.sha256 = sha256_hex(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    return facts;
}

std::string sha256_hex(std::string_view bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                    QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

}  // namespace kt43x::archive
