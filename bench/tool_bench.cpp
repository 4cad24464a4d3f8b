// kt43xctl's own costs. On a memory image: the wall time of `--image FILE
// export datalog` against the CPU time it takes, over repeated runs; a file
// answers at once, so the wall time may be at most twice the CPU time. On
// recorders: `archive` from three emulated recorders at 9600-baud pacing at
// once against the same from one; the line is the cost, and the ports run
// side by side, so three may take at most 1.5 times one.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "median_time.h"
#include "support/emu_process.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace {

using namespace kt43x;

constexpr int kRuns = 20;
constexpr double kLimit = 2.0;
constexpr int kArchiveRuns = 3;
constexpr double kManyPortsLimit = 1.5;

double cpu_seconds_of_children() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool run_export() {
    const pid_t child = fork();
    if (child == 0) {
        // The file to standard output, and that to nothing: the export's work without a disk's.
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing < 0 || dup2(nothing, STDOUT_FILENO) < 0) _exit(126);
        execl(KT43XCTL, KT43XCTL, "--image", KT43X_DEFAULT_KT430, "export", "datalog", "-o", "-",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool export_within_limit() {
    const double cpu_before = cpu_seconds_of_children();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        if (!run_export()) {
            std::fprintf(stderr, "tool_bench: kt43xctl export datalog failed\n");
            return false;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
    const double cpu = (cpu_seconds_of_children() - cpu_before) / kRuns;
    const double ratio = wall / cpu;
    std::printf("kt43xctl --image export datalog  wall %.3f s  cpu %.3f s  ratio %.2f (limit %.1f: %s)\n",
                wall, cpu, ratio, kLimit, ratio <= kLimit ? "within" : "OVER");
    return ratio <= kLimit;
}

// The median seconds of `archive` from these ports into a fresh archive each run; nothing if a run failed.
std::optional<double> archive_seconds(const std::vector<std::string>& ports) {
    bool failed = false;
    const double ms = median_ms(kArchiveRuns, [&](int) {
        test::TempFolder folder;
        std::vector<std::string> line = {KT43XCTL, "--archive", (folder.path / "archive.sqlite").string()};
        for (const auto& port : ports) line.insert(line.end(), {"--port", port});
        line.insert(line.end(), {"--settle", "0", "archive"});
        const auto r = test::run_command(line);
        if (r.exit_code != 0) std::fprintf(stderr, "tool_bench: kt43xctl archive failed: %s", r.err.c_str());
        failed = failed || r.exit_code != 0;
    });
    if (failed) return std::nullopt;
    return ms / 1000;
}

bool many_ports_within_limit() {
    std::vector<std::unique_ptr<emu::test::EmuProcess>> emulators;
    std::vector<std::string> ports;
    for (const char* serial : {"31000000000000B1", "31000000000000B2", "31000000000000B3"}) {
        emulators.push_back(std::make_unique<emu::test::EmuProcess>(
            std::vector<std::string>{KT43X_EMU, "--image", KT43X_DEFAULT_KT431, "--speed", "0", "--baud",
                                     "9600", "--serial", serial}));
        ports.push_back(emulators.back()->first_line());
        if (ports.back().empty()) {
            std::fprintf(stderr, "tool_bench: the emulator named no terminal\n");
            return false;
        }
    }
    const auto one = archive_seconds({ports.front()});
    const auto three = archive_seconds(ports);
    if (!one || !three) return false;
    const double ratio = *three / *one;
    std::printf("kt43xctl archive at 9600 baud  1 port %.2f s  3 ports %.2f s  ratio %.2f (limit %.1f: %s)\n",
                *one, *three, ratio, kManyPortsLimit, ratio <= kManyPortsLimit ? "within" : "OVER");
    for (auto& emulator : emulators) {
        emulator->say("quit");
        emulator->wait();
    }
    return ratio <= kManyPortsLimit;
}

}  // namespace

int main() {
    const bool export_ok = export_within_limit();
    const bool many_ok = many_ports_within_limit();
    return export_ok && many_ok ? 0 : 1;
}
