// A writer of the archive in a process of its own, for the tests that run
// several at once or kill one mid-write:
//   kt43x-test-archive-writer ARCHIVE [--endless FIRST] IMAGE...
// It prints "waiting" and waits for a line on its standard input, so that a
// test can start many and release them together, opens the archive, prints
// "opened", then stores each image file and prints "new|held MISSION READING"
// once it is committed.
// --endless stores the images round after round until it is killed, the
// round's number (from FIRST) in the last four bytes of the datalog, so that
// every store is a new reading of its mission.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "archive/mission_archive.h"
#include "link/image_file.h"

namespace {

using namespace kt43x;

int fail(const std::string& why) {
    std::fprintf(stderr, "archive writer: %s\n", why.c_str());
    return 1;
}

void stamp_round(DeviceMemoryImage& image, std::uint32_t round) {
    for (int i = 0; i < 4; ++i) image[kMemorySize - 4 + i] = static_cast<std::uint8_t>(round >> (8 * i));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return fail("usage: ARCHIVE [--endless FIRST] IMAGE...");
    const std::string url = args.front();
    args.erase(args.begin());
    std::optional<std::uint32_t> round;
    if (args.size() >= 2 && args.front() == "--endless") {
        round = static_cast<std::uint32_t>(std::strtoul(args[1].c_str(), nullptr, 10));
        args.erase(args.begin(), args.begin() + 2);
    }
    std::vector<DeviceMemoryImage> images(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string why;
        if (load_image_file(args[i], images[i], &why) != 0) return fail(args[i] + ": " + why);
    }
    if (images.empty()) return fail("no image to store");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each line as soon as it is true

    std::printf("waiting\n");
    char go[8];
    if (!std::fgets(go, sizeof go, stdin)) return fail("no line to start on");
    std::string why;
    auto archive = archive::open_archive(url, &why);
    if (!archive) return fail(why);
    std::printf("opened\n");
    const archive::ReadingOrigin origin = archive::local_origin("kt43xctl");
    do {
        for (DeviceMemoryImage image : images) {
            if (round) stamp_round(image, *round);
            const auto stored = archive->store(image, origin, &why);
            if (!stored) return fail(why);
            std::printf("%s %lld %lld\n", stored->isNew ? "new" : "held",
                        static_cast<long long>(stored->mission), static_cast<long long>(stored->reading));
        }
        if (round) ++*round;
    } while (round);
    return 0;
}
