// kt43xctl on a memory image: the wall time of `--image FILE export datalog`
// against the CPU time it takes, over repeated runs. A file answers at once,
// so the wall time may be at most twice the CPU time.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kRuns = 20;
constexpr double kLimit = 2.0;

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

}  // namespace

int main() {
    const double cpu_before = cpu_seconds_of_children();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRuns; ++i) {
        if (!run_export()) {
            std::fprintf(stderr, "tool_bench: kt43xctl export datalog failed\n");
            return 1;
        }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRuns;
    const double cpu = (cpu_seconds_of_children() - cpu_before) / kRuns;
    const double ratio = wall / cpu;
    std::printf("kt43xctl --image export datalog  wall %.3f s  cpu %.3f s  ratio %.2f (limit %.1f: %s)\n",
                wall, cpu, ratio, kLimit, ratio <= kLimit ? "within" : "OVER");
    return ratio <= kLimit ? 0 : 1;
}
