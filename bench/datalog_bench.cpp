// The datalog page's read of kt43x-emu over a pseudo-terminal at 9600-baud
// pacing (registers, user memory, serial and the datalog pages that hold the
// mission's samples) on the page's 10 ms tick, against the line time of the
// pages it read, for a short mission and a full log; then decoding and
// plotting 2048 points on the page's graph, as the median of many runs.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "link/data_source.h"
#include "link/debug_channel.h"
#include "link/link.h"
#include "mission/datalog_series.h"
#include "pages/datalog/datalog_control.h"
#include "support/emu_process.h"
#include "support/run_command.h"
#include "support/temp_folder.h"
#include "widgets/oscope_ctrl.h"

namespace {

using namespace kt43x;

constexpr int kMissionPages = 3;                       // registers, user memory, serial
constexpr double kPageWireSeconds = 37.0 * 10 / 9600;  // frame and answer bytes, 10 bits each
constexpr double kReadLimit = 1.35;
constexpr double kDecodeLimitMs = 20.0;

struct Read {
    double seconds = 0;
    int pages = 0;
};

std::optional<Read> ReadOf(const std::string& image) {
    emu::test::EmuProcess emulator({KT43X_EMU, "--image", image, "--speed", "0", "--baud", "9600"});
    const std::string port = emulator.first_line();
    DebugChannel quiet("/nonexistent");
    std::optional<Read> read;
    {
        Link link(SystemClock::instance(), quiet);
        link.queue.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
        if (port.empty() || open_data_source(link.transport, DataSource::serial_port(port)) != 1) return std::nullopt;
        link.transport.clock().pause(link.queue.engine_wait_ms());  // the port's settle is not the read's time
        DatalogControl control(link.queue, false);
        control.request_refresh();
        const auto start = std::chrono::steady_clock::now();
        std::uint32_t next = link.transport.clock().tick_count();
        while (!link.queue.closing()) {
            link.queue.engine_tick();
            if (control.refresh_cycle()) {
                read = Read{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                            kMissionPages + control.log_pages()};
                break;
            }
            next += 10;
            const std::uint32_t now = link.transport.clock().tick_count();
            if (static_cast<std::int32_t>(next - now) > 0) link.transport.clock().pause(next - now);
        }
    }
    emulator.say("quit");
    emulator.wait();
    return read;
}

// One line per mission; false when the read failed or is over its limit.
bool ReportRead(const char* mission, const std::string& image) {
    const auto read = ReadOf(image);
    if (!read) {
        std::printf("datalog read of %s: the emulator did not answer\n", mission);
        return false;
    }
    const double wire = read->pages * kPageWireSeconds;
    const double ratio = read->seconds / wire;
    std::printf(
        "datalog read of %s (%d pages) at 9600 baud: wall %.2f s, wire %.2f s, ratio %.2f (limit %.2f: %s)\n",
        mission, read->pages, read->seconds, wire, ratio, kReadLimit,
        ratio <= kReadLimit ? "within" : "OVER");
    return ratio <= kReadLimit;
}

double DecodeAndPlotMs() {
    DeviceMemoryImage memory{};
    const std::uint32_t samples = 2048;
    memory[reg::kMissionSamples] = samples & 0xFF;
    memory[reg::kMissionSamples + 1] = samples >> 8;
    memory[reg::kSampleRate] = 10;
    for (int i = 0; i < datalog::kDatalogBytes; ++i)
        memory[page::kDatalogFirst * kPageSize + i] = static_cast<std::uint8_t>(100 + (i * 7) % 60);
    COScopeCtrl graph;
    graph.resize(563, 262);
    graph.show();
    std::vector<double> times;
    for (int run = 0; run < 101; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const auto series =
            datalog::datalog_series(datalog::decode_datalog(memory, RecorderModel::KT430), {});
        graph.ClearPoints();
        for (double v : series.values) graph.AppendPoint(v);
        graph.Redraw();
        graph.repaint();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + 50, times.end());
    return times[50];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // The default image holds 300 samples; a full log is recorded for the run.
    kt43x::test::TempFolder folder;
    const std::string full = (folder.path / "full.img").string();
    const auto recorded = kt43x::test::run_command(
        {KT43X_EMU, "--model", "KT430", "--run-mission", "10:2048", "--write-image", full});
    if (recorded.exit_code != 0) {
        std::printf("recording a full log failed: %s", recorded.err.c_str());
        return 1;
    }
    bool within = ReportRead("300 samples", KT43X_DEFAULT_KT430);
    within = ReportRead("2048 samples", full) && within;
    const double decode = DecodeAndPlotMs();
    std::printf("decode and plot 2048 points: %.2f ms (limit %.0f ms: %s)\n", decode, kDecodeLimitMs,
                decode <= kDecodeLimitMs ? "within" : "OVER");
    return within && decode <= kDecodeLimitMs ? 0 : 1;
}
