// kt43x-debugview: receives the program's debug messages and prints each with its level.
#include <poll.h>
#include <sys/socket.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <csignal>
#include <iostream>

#include "link/debug_channel.h"
#include "viewer_socket.h"

namespace {

// Written by the signal handler and read by the main loop, hence volatile and sig_atomic_t; the
// handler does nothing else.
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
        // Parse errors end with code 1 like the other start-up failures, not with the code CLI11
        // would choose.
        std::cerr << "kt43x-debugview: " << e.what() << "\n";
        return 1;
    }

    if (!kt43x::DebugChannel::prepare_folder(folder)) {
        std::cerr << "kt43x-debugview: " << folder << " is not a private folder of this user (mode 0700)\n";
        return 1;
    }
    // Blocked except while waiting, so a stop request cannot slip in between
    // the flag test and the wait.
    sigset_t stop_signals, waiting;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // The mask from before the block is kept in waiting, and ppoll puts it in place for the length
    // of each wait.
    sigprocmask(SIG_BLOCK, &stop_signals, &waiting);
    struct sigaction action {};
    action.sa_handler = request_stop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    const kt43x::debugview::ViewerSocket listener(folder);
    if (listener.fd() < 0) {
        std::cerr << "kt43x-debugview: " << listener.error() << "\n";
        return 1;
    }
    std::cerr << "kt43x-debugview: listening on " << listener.path() << "\n";

    std::uint8_t datagram[4096];
    while (!stop_requested) {
        pollfd ready{listener.fd(), POLLIN, 0};
        // A stop signal is delivered only during this call, which then fails with EINTR; the loop
        // goes round and its condition sees the flag.
        if (ppoll(&ready, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Must not wait: the stop signals are blocked again here, so a recv that slept could not
        // be interrupted by them.
        const ssize_t n = recv(listener.fd(), datagram, sizeof datagram, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN) continue;  // woken without a datagram
            break;
        }
        const auto message = kt43x::decode_debug_message({datagram, static_cast<std::size_t>(n)});
        // Datagrams that do not decode are dropped without a word. With --level 2, levels 2 and 3
        // are printed.
        if (!message || message->level < min_level) continue;
        // Flushed per message, so the output appears at once even through a pipe.
        std::cout << "[" << message->level << "] " << message->text << std::endl;
    }
    return 0;
}
