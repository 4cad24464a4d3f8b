// kt43xctl: scripts the recorder and shows its memory decoded, from the shell.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

#include "link/crc16.h"
#include "link/image_file.h"
#include "link/link.h"
#include "page_reader.h"
#include "recorder_info.h"

namespace {

using namespace kt43x;

constexpr std::uint32_t kTickMs = 10;

int fail(const std::string& message) {
    std::cerr << "kt43xctl: " << message << "\n";
    return 1;
}

std::string hex_line(std::span<const std::uint8_t> bytes) {
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", bytes[i]);
        line += hex;
    }
    return line;
}

void answer_device_not_found_with_exit(Link& link) {
    link.set_device_not_found_handler([] {
        std::cerr << "kt43xctl: Device not found: no valid answer after 3 attempts\n";
        return DeviceNotFoundAnswer::ExitProgram;
    });
}

int run_info(Link& link, bool json) {
    const auto registers = ctl::read_pages(link, page::kRegisters, page::kUserMemory, kTickMs);
    const auto serial = registers ? ctl::read_pages(link, page::kSerial, page::kSerial, kTickMs) : std::nullopt;
    if (!registers || !serial) return 1;
    ctl::InfoPages pages;
    std::copy_n(registers->begin(), kPageSize, pages.registers.begin());
    std::copy_n(registers->begin() + kPageSize, kPageSize, pages.analog.begin());
    std::copy_n(registers->begin() + 2 * kPageSize, kPageSize, pages.user_memory.begin());
    std::copy_n(serial->begin(), kPageSize, pages.serial.begin());
    if (json)
        std::cout << ctl::info_json(pages).dump() << "\n";
    else
        std::cout << ctl::info_text(pages);
    return 0;
}

int run_read_pages(Link& link, int first, int last) {
    if (first > last) return fail("FIRST must not be greater than LAST");
    const auto bytes = ctl::read_pages(link, first, last, kTickMs);
    if (!bytes) return 1;
    for (std::size_t i = 0; i < bytes->size(); i += kPageSize)
        std::cout << hex_line(std::span(*bytes).subspan(i, kPageSize)) << "\n";
    return 0;
}

// The answer's bytes as they reach the receive ring, then whether the check value holds.
int run_raw_read(Link& link, int page) {
    link.com_flush();
    link.Read_Page_CMD(page);
    const std::uint32_t deadline = link.clock().tick_count() + Link::kAnswerDeadlineMs;
    std::vector<std::uint8_t> answer;
    while (answer.size() < Link::kAnswerSize) {
        while (link.com_in_queued() > 0 && answer.size() < Link::kAnswerSize) {
            answer.push_back(static_cast<std::uint8_t>(link.com_getchar()));
            std::printf(answer.size() == 1 ? "%02X" : " %02X", answer.back());
        }
        std::fflush(stdout);
        if (answer.size() == Link::kAnswerSize) break;
        if (static_cast<std::int32_t>(link.clock().tick_count() - deadline) > 0) break;
        link.clock().pause(1);
    }
    std::printf("\n");
    if (answer.size() < Link::kAnswerSize)
        return fail("answer incomplete: " + std::to_string(answer.size()) + " of 34 bytes");
    const std::uint16_t expected = crc16_check_value(std::span(answer).first(kPageSize));
    const bool good = answer[32] == (expected & 0xFF) && answer[33] == (expected >> 8);
    if (!good) return fail("bad check value");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Reads and scripts a KT430/KT431 recorder or a memory image.", "kt43xctl"};
    app.require_subcommand(1);
    bool builtin = false;
    std::string image_path;
    auto* sources = app.add_option_group("source", "where the recorder memory comes from");
    sources->add_flag("--builtin", builtin, "the built-in image (a KT430 at rest)");
    sources->add_option("--image", image_path, "a 6144-byte memory image file");
    sources->require_option(1);

    bool json = false;
    auto* info = app.add_subcommand("info", "decoded register page, analog page, user memory and serial number");
    info->add_flag("--json", json, "one JSON object instead of name: value lines");

    int first = 0, last = 0;
    auto* read_pages = app.add_subcommand("read-pages", "pages FIRST to LAST, one line of 32 hex bytes each");
    read_pages->add_option("FIRST", first, "first memory page")->required()->check(CLI::Range(0, kPageCount - 1));
    read_pages->add_option("LAST", last, "last memory page")->required()->check(CLI::Range(0, kPageCount - 1));

    int raw_page = 0;
    auto* raw_read = app.add_subcommand("raw-read", "the 34 answer bytes of one page read, as they arrive");
    raw_read->add_option("PAGE", raw_page, "memory page")->required()->check(CLI::Range(0, kPageCount - 1));

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }

    Link& link = Link::instance();
    answer_device_not_found_with_exit(link);
    if (builtin) {
        fill_builtin_image(link.builtin_image());
        link.set_source_mode(SourceMode::Device);
        link.set_auto_poll(false);
    } else {
        if (load_image_file(image_path, link.file_image()) != 0)
            return fail("cannot use " + image_path + ": not a readable file of exactly 6144 bytes");
        link.set_source_mode(SourceMode::ImageFile);
    }

    if (*info) return run_info(link, json);
    if (*read_pages) return run_read_pages(link, first, last);
    return run_raw_read(link, raw_page);
}
