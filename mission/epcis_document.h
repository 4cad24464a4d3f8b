// A mission as one EPCIS 2.0 document (JSON-LD) for the trading partners of
// a cold chain: one ObjectEvent whose sensor elements are the mission's
// summary per channel and each alarm log entry, and, only when asked, each
// sample, since GS1 asks EPCIS to carry the business summary, not raw data.
// The recorder's clock is the station's local time: every time carries the
// station's UTC offset for that time.
#pragma once

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datalog_document.h"
#include "mission.h"

namespace kt43x::epcis {

// GS1's EPCIS 2.0 context, as its sensor data example names it.
inline constexpr const char* kContext = "https://ref.gs1.org/standards/epcis/2.0.0/epcis-context.jsonld";

struct EpcisOptions {
    // Each one sampled, in the record's order; empty: every one sampled.
    std::vector<datalog::Channel> channels = {};
    std::vector<std::string> epcs = {};
    std::optional<std::string> readPoint = std::nullopt, bizLocation = std::nullopt;
    bool samples = false;          // one sensor element per sample as well
    std::string imageSha256 = {};  // an archived reading's image, 64 hex digits; empty otherwise
};

// An absolute URI as RFC 3986 writes one: a scheme, ":", and no space,
// control character or character a URI never holds.
bool is_uri(std::string_view text);
// The refusal of the first EPC, read point or business location that is no URI; nothing when all are.
std::optional<std::string> uri_problem(const EpcisOptions& options);

// "urn:kt43x:recorder:KT431:3100000000000001": the model and the serial's 16 hex digits.
std::string device_id(const Mission& m);
// RFC 6920's name of a SHA-256: "ni:///sha-256;" and the digest in base64url without padding.
std::string sha256_uri(std::string_view sha256Hex);

// "2026-03-14T09:30:00+01:00": a time of the station's clock with the offset it had then.
std::string station_time(const DeviceDateTime& t);
// "+01:00": the station's UTC offset at that time of its clock.
std::string station_offset(const DeviceDateTime& t);
// The same of a moment of the host.
std::string station_time(std::time_t when);

// The document, created at `created`; nothing with why when the mission
// holds no samples ("No Data to Save.") or its samples have no calendar time.
std::optional<nlohmann::ordered_json> epcis_document(const Mission& m, const EpcisOptions& options,
                                                     std::time_t created, std::string* why);

}  // namespace kt43x::epcis
