// Dumps the whole memory of kt43x-emu over a pseudo-terminal at 9600-baud
// pacing, with the engine on the program's 10 ms tick, and compares the wall
// time with the time the bytes need on the line. Then the same with spoiled
// answers (corrupted, a stray byte ahead, cut short), each of which must still
// give the emulator's memory exactly.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "link/image_file.h"
#include "link/link.h"
#include "link/memory_dump.h"
#include "support/emu_process.h"

namespace {

using namespace kt43x;

constexpr double kWireSeconds = 192.0 * 37 * 10 / 9600;  // frame and answer bytes, 10 bits each

// A run of the dump against an emulator with these faults, held to a limit
// on its ratio to the line time (none for short answers: each costs a deadline).
struct Run {
    const char* name;
    std::vector<std::string> faults;
    std::optional<double> limit;
};

struct Result {
    bool complete = false;
    bool equal = false;
    double seconds = 0;
};

Result dump_once(const std::vector<std::string>& faults) {
    const auto folder = std::filesystem::temp_directory_path() / ("kt43x-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string written = (folder / "emulator.img").string();
    std::vector<std::string> args = {
        KT43X_EMU, "--image", KT43X_DEFAULT_KT431, "--speed", "0", "--baud", "9600",
        "--seed",  "43",      "--write-image",     written};
    args.insert(args.end(), faults.begin(), faults.end());
    emu::test::EmuProcess emulator(args);
    const std::string port = emulator.first_line();

    Result result;
    DeviceMemoryImage dumped{};
    {
        DebugChannel quiet("/nonexistent");
        Link link(SystemClock::instance(), quiet);
        link.queue.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
        if (port.empty() || open_data_source(link.transport, DataSource::serial_port(port)) != 1) {
            std::fprintf(stderr, "dump_bench: cannot open the emulator's terminal\n");
            return result;
        }
        // The settle is not the dump's time, as it was not when the port's open slept it.
        link.transport.clock().pause(link.queue.engine_wait_ms());
        MemoryDump dump(link.queue);
        const auto start = std::chrono::steady_clock::now();
        dump.begin();
        result.complete = run_memory_dump(dump, link.queue, 10, [](int) {});
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        link.queue.run_queue_blocking();
        dumped = dump.image();
    }  // the port closes before the emulator goes, or its hang-up would end this program
    emulator.say("quit");
    emulator.wait();
    DeviceMemoryImage memory{};
    result.equal = result.complete && load_image_file(written, memory) == 0 && memory == dumped;
    std::filesystem::remove_all(folder);
    return result;
}

void report(const Run& run, const Result& r) {
    const double ratio = r.seconds / kWireSeconds;
    char verdict[32] = "no limit";
    if (run.limit)
        std::snprintf(verdict, sizeof verdict, "limit %.2f: %s", *run.limit,
                      ratio <= *run.limit ? "within" : "OVER");
    std::printf("%-24s wall %6.2f s  wire %5.2f s  ratio %4.2f (%s)  file equals memory: %s\n", run.name,
                r.seconds, kWireSeconds, ratio, verdict, r.equal ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace

int main() {
    const Run runs[] = {
        {"dump at 9600 baud", {}, 1.35},
        {"with 5% corrupted", {"--fault", "crc:0.05"}, 1.6},
        {"with 2% stray bytes", {"--fault", "stray:0.02"}, 1.6},
        {"with 5% short answers", {"--fault", "short:0.05"}, std::nullopt},
    };
    bool all_equal = true;
    for (const Run& run : runs) {
        const Result result = dump_once(run.faults);
        report(run, result);
        all_equal = all_equal && result.equal;
    }
    return all_equal ? 0 : 1;
}
