// The archive from the tool: `archive` stores the source's whole memory,
// `archive list|show|image|sync` work on the archive, and --archived makes a
// stored reading the source of the read-only commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/mission_archive.h"
#include "link/command_queue.h"
#include "link/data_source.h"
#include "report/reading_seal.h"

namespace kt43x::ctl {

// --archive URL, or KT43X_ARCHIVE, or the default file.
struct ArchiveChoice {
    std::string option;
    std::string url() const { return archive::chosen_archive_url(option); }
};

// MISSION or MISSION:READING, as archive list numbers them; nothing with why.
struct ReadingSpec {
    std::int64_t mission = 0;
    std::optional<std::int64_t> reading;  // the mission's latest without one
};
std::optional<ReadingSpec> reading_spec_of(const std::string& text, std::string* why);
// 0 for no serial or 16 hex digits; else the refusal of --serial and its exit code.
int check_serial_option(const std::string& serial);

// Reads all the memory without writing a byte, so a running mission keeps running, and stores it.
int run_archive_read(CommandQueue& queue, const ArchiveChoice& where, bool json);
int run_archive_list(const ArchiveChoice& where, archive::MissionFilter filter, bool json);
int run_archive_show(const ArchiveChoice& where, const std::string& mission, bool json);
// SPEC is MISSION[:READING].
int run_archive_image(const ArchiveChoice& where, const std::string& spec, const std::string& path);
int run_archive_sync(const ArchiveChoice& where, const std::string& to);

// A stored reading's image and, when it was signed, the seal its reports print.
struct ArchivedImage {
    DeviceMemoryImage image;
    std::optional<report::ReadingSeal> seal;
};
// The stored readings the SPECs name (each mission's latest reading without one), in their order, from one
// opening of the archive; nothing with why.
std::optional<std::vector<ArchivedImage>> archived_images(const ArchiveChoice& where,
                                                          const std::vector<std::string>& specs,
                                                          std::string* why);
struct ArchivedSource {
    DataSource source;
    std::optional<report::ReadingSeal> seal;
    std::string sha256;  // of the image
};
// The stored reading SPEC names (the mission's latest without one), as the source; nothing with why.
std::optional<ArchivedSource> archived_source(const ArchiveChoice& where, const std::string& spec,
                                              std::string* why);

}  // namespace kt43x::ctl
