// Dumps the whole memory of kt43x-emu over a pseudo-terminal at 9600-baud
// pacing, with the engine on the program's 10 ms tick, and compares the wall
// time with the time the bytes need on the line. Then the same with 5 % of
// the answers corrupted, which must still give the emulator's memory exactly.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "link/image_file.h"
#include "link/memory_dump.h"
#include "support/emu_process.h"

namespace {

using namespace kt43x;

constexpr double kWireSeconds = 192.0 * 37 * 10 / 9600;  // frame and answer bytes, 10 bits each
constexpr double kTargetRatio = 1.35;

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
        link.set_device_not_found_handler([] { return DeviceNotFoundAnswer::ExitProgram; });
        bool gave_up = false;
        link.set_close_request_handler([&gave_up] { gave_up = true; });
        link.set_auto_poll(true);
        link.set_source_mode(SourceMode::Device);
        if (port.empty() || link.InitComPort(port) != 1) {
            std::fprintf(stderr, "dump_bench: cannot open the emulator's terminal\n");
            return result;
        }
        MemoryDump dump(link);
        const auto start = std::chrono::steady_clock::now();
        dump.begin();
        result.complete = run_memory_dump(
            dump, link, 10, [&gave_up] { return gave_up; }, [](int) {});
        result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        while (!gave_up && link.pending_commands() > 0) link.Cmd_Process();
        dumped = dump.image();
    }  // the port closes before the emulator goes, or its hang-up would end this program
    emulator.say("quit");
    emulator.wait();
    DeviceMemoryImage memory{};
    result.equal = result.complete && load_image_file(written, memory) == 0 && memory == dumped;
    std::filesystem::remove_all(folder);
    return result;
}

void report(const char* name, const Result& r) {
    const double ratio = r.seconds / kWireSeconds;
    std::printf("%-24s wall %6.2f s  wire %5.2f s  ratio %4.2f (limit %.2f: %s)  file equals memory: %s\n",
                name, r.seconds, kWireSeconds, ratio, kTargetRatio, ratio <= kTargetRatio ? "within" : "OVER",
                r.equal ? "yes" : "NO");
}

}  // namespace

int main() {
    const Result clean = dump_once({});
    report("dump at 9600 baud", clean);
    const Result faulty = dump_once({"--fault", "crc:0.05"});
    report("with 5% corrupted", faulty);
    return clean.equal && faulty.equal ? 0 : 1;
}
