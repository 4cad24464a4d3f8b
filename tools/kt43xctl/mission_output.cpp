// `export mission --format json`: the whole mission as one JSON object, and
// `export mission --schema`, that object's schema.
#include <iostream>

#include "commands.h"
#include "console.h"
#include "link/page_reader.h"
#include "mission/image_completion.h"
#include "mission/mission.h"
#include "mission/mission_json.h"
#include "output_commands.h"

namespace kt43x::ctl {

namespace {

// Why the request does not fit the mission export (or its schema), or nothing.
std::optional<std::string> misfit(const OutputRequest& request, bool schema) {
    // The schema is printed without any export, so only the export itself must be given --format
    // json; the refusals below hold for both.
    if (!schema && !request.json) return "export mission is one JSON object: give --format json";
    if (request.unitGiven)
        return "export mission takes no --unit: its temperatures are in C, its analog values in V";
    // When both options were given, the message names --channel, since --source is chosen only if
    // the channel is empty.
    if (!request.channel.empty() || !request.source.empty())
        return std::string("export mission holds every channel: it takes no ") +
               (request.channel.empty() ? "--source" : "--channel");
    return std::nullopt;
}

}  // namespace

// The read takes two passes because the log pages to fetch are worked out from the registers,
// model and channel enables that the first pass brings in. Each pass must be done before its
// results are used, and a run that ends early returns 1 before anything is written.
int export_mission(CommandQueue& queue, const OutputRequest& request) {
    if (const auto why = misfit(request, false)) return fail(*why);
    MissionPagesRead missionPages(std::nullopt);
    if (!missionPages.queue(queue)) return fail("the command queue is full");
    if (!run_until(
            queue, [&] { return missionPages.done(); }, kTickMs))
        return 1;
    PageRead logs(mission_log_pages(missionPages.read().numbered(page::kRegisters), missionPages.model(),
                                    missionPages.channel_enables()));
    if (!logs.queue(queue)) return fail("the command queue is full");
    if (!run_until(
            queue, [&] { return logs.done(); }, kTickMs))
        return 1;
    // Both passes are placed in one image, so the JSON is built from a single set of pages.
    PartialImage pages;
    pages.place(missionPages.read());
    pages.place(logs);
    return write_document(request.output, mission_json(pages.image, request.archived).dump(2) + "\n");
}

// The kind is checked here by name because this path does not look it up in the table that
// run_export uses.
int print_mission_schema(const OutputRequest& request) {
    if (request.kind != "mission") return fail("--schema is for export mission, not export " + request.kind);
    if (const auto why = misfit(request, true)) return fail(*why);
    std::cout << mission_schema();
    return 0;
}

}  // namespace kt43x::ctl
