// kt43x-debugview: receives the program's debug messages and prints each with its level.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstring>
#include <iostream>

#include "link/debug_channel.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;
void request_stop(int) { stop_requested = 1; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Prints the debug messages of the KT43x programs.", "kt43x-debugview"};
    std::string folder = kt43x::DebugChannel::default_folder();
    int min_level = 0;
    app.add_option("--folder", folder, "runtime folder holding the socket")->capture_default_str();
    app.add_option("--level", min_level, "print only messages of this level or higher")
        ->check(CLI::Range(0, 3));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "kt43x-debugview: " << e.what() << "\n";
        return 1;
    }

    if (!kt43x::DebugChannel::prepare_folder(folder)) {
        std::cerr << "kt43x-debugview: " << folder << " is not a private folder of this user (mode 0700)\n";
        return 1;
    }
    const std::string path = folder + "/" + kt43x::DebugChannel::kSocketName;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        std::cerr << "kt43x-debugview: socket path too long: " << path << "\n";
        return 1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    unlink(path.c_str());  // a socket left by a viewer that died; the folder is ours alone
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::cerr << "kt43x-debugview: cannot listen on " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }

    struct sigaction action {};
    action.sa_handler = request_stop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::cerr << "kt43x-debugview: listening on " << path << "\n";

    std::uint8_t datagram[4096];
    while (!stop_requested) {
        const ssize_t n = recv(fd, datagram, sizeof datagram, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        const auto message = kt43x::decode_debug_message({datagram, static_cast<std::size_t>(n)});
        if (!message || message->level < min_level) continue;
        std::cout << "[" << message->level << "] " << message->text << std::endl;
    }
    close(fd);
    unlink(path.c_str());
    return 0;
}
