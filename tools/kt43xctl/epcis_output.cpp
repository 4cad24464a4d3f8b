// `export epcis`: the mission as one EPCIS 2.0 document, read through the
// datalog document as `export datalog` reads it, with the alarm log behind it.
#include <algorithm>
#include <ctime>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/alarm_log_document.h"
#include "mission/epcis_document.h"
#include "output_commands.h"

namespace kt43x::ctl {

namespace {

using datalog::Channel;

// The mission with its datalog and alarm log, and the channels asked for
// (each one sampled, none for all); nothing once it has said why. The
// refusals come after the mission pages, before the datalog pages.
std::optional<Mission> read_mission(CommandQueue& queue, const OutputRequest& request,
                                    std::vector<Channel>& channels) {
    datalog::DatalogDocument document(std::nullopt);
    document.queue_mission_pages(queue);
    if (!run_until(
            queue, [&] { return document.mission_pages_in(); }, kTickMs))
        return std::nullopt;
    // One named channel is enough to refuse a KT430, even temp; without --channel it goes on with
    // an empty list, which stands for all that were sampled.
    if (document.model() != RecorderModel::KT431 && !request.channels.empty()) {
        fail("--channel is for a KT431; this recorder is a KT430");
        return std::nullopt;
    }
    for (const auto& name : request.channels) {
        // Dereferenced without a test because the command line accepts no --channel value besides
        // temp, adc1, adc2 and adc3. A new name there must be known to channel_named too.
        const Channel c = *datalog::channel_named(name);
        if (!datalog::channel_enabled(document.channel_enables(), c)) {
            fail("the recorder did not sample " + name + " in its last mission");
            return std::nullopt;
        }
        // A repeated channel is kept once: adc1, temp, adc1 becomes adc1, temp here, and the sort
        // below then puts the two in the order of their enum values.
        if (std::ranges::find(channels, c) == channels.end()) channels.push_back(c);
    }
    std::ranges::sort(channels);  // the record's order
    document.queue_log_pages(queue);
    if (!run_until(
            queue, [&] { return document.log_pages_in(); }, kTickMs))
        return std::nullopt;
    document.decode();

    // The alarm log is a read of its own, queued after the datalog pages are in.
    PageRead alarms(page::kAlarmLogFirst, page::kAlarmLogLast);
    alarms.queue(queue);
    if (!run_until(
            queue, [&] { return alarms.done(); }, kTickMs))
        return std::nullopt;
    // The image starts zeroed and receives the alarm log's pages alone. It serves to carry them
    // into with_alarm_log; the other figures come from the decoded document.
    DeviceMemoryImage memory{};
    place_pages(memory, alarms);
    return with_alarm_log(document.mission(), memory);
}

}  // namespace

std::string epcis_help() {
    return "export epcis writes one EPCIS 2.0 document (JSON-LD, GS1's context\n"
           "  " +
           std::string(epcis::kContext) +
           ") holding one ObjectEvent:\n"
           "  action OBSERVE, bizStep sensor_reporting, epcList the --epc URIs (empty without),\n"
           "  readPoint and bizLocation {\"id\": URI} when given, eventTime the last sample's time;\n"
           "  every time carries the station's UTC offset, since the recorder keeps its local time.\n"
           "  sensorElementList: one element for the mission (startTime and endTime of the first and\n"
           "  last sample, deviceID urn:kt43x:recorder:MODEL:SERIAL16, for --archived rawData\n"
           "  ni:///sha-256;DIGEST, the image's SHA-256 in base64url; a sensorReport per channel,\n"
           "  Temperature in CEL or Voltage in VLT, with minValue, maxValue, meanValue and sDev as\n"
           "  stats --unit C gives them), one per alarm log entry (from its time for its duration,\n"
           "  exception ALARM_CONDITION, stringValue its list) and, with --samples, one per sample.\n"
           "  Without samples: \"No Data to Save.\" and no file.";
}

int export_epcis(CommandQueue& queue, const OutputRequest& request) {
    epcis::EpcisOptions options;
    options.epcs = request.epcs;
    options.readPoint = request.readPoint;
    options.bizLocation = request.bizLocation;
    options.samples = request.samples;
    // Set for an archived reading only, which is what lets the document name the stored image's
    // digest; a live port or an image file leaves it unset.
    if (request.archived) options.imageSha256 = request.archived->sha256;
    // The URIs are checked before the first page is queued, so a mistyped one fails at once and
    // not after a whole read.
    if (const auto why = epcis::uri_problem(options)) return fail(*why);
    // read_mission fills options.channels through the reference, so the options are complete only
    // after this call and epcis_document must follow it.
    const auto m = read_mission(queue, request, options.channels);
    if (!m) return 1;
    std::string why;
    // The present time is passed in beside the mission's own times. When no document comes back,
    // the reason is in why and no file is written.
    const auto document = epcis::epcis_document(*m, options, std::time(nullptr), &why);
    if (!document) return fail(why);
    return write_document(request.output, document->dump(2) + "\n");
}

}  // namespace kt43x::ctl
