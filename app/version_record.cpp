/*
 * Keeps name and value texts as bytes inside the program and parses that format out of any bytes,
 * so the running program and a program file on disk go through the same code. FindVersionRecord()
 * looks for the opening marker and pairsAt() decides whether a whole record follows.
 */
#include "version_record.h"

#include <fstream>
#include <iterator>

namespace kt43x {
namespace {

// Kept in the program file even though nothing refers to it: the About box
// finds it there by its marker.
[[gnu::used]] constexpr char kVersionRecord[] =
    "KT43X-VERSION-RECORD\0"
    "FileDescription\0KT430 / KT431 Evaluation Software\0"
    "CompanyName\0Norvane\0"
    "FileVersion\0"
    "2.001\0"
    "LegalCopyright\0Copyright (C) 2001-2024 Norvane Instruments\0"
    "\0"
    "KT43X-RECORD-END";

// The view ends at the literal's first zero byte, so this compares the marker alone and keeps the
// two spellings in step.
static_assert(std::string_view(kVersionRecord) == kVersionRecordMarker);

// Counted from behind the opening marker; the closing marker must lie wholly within it.
constexpr std::size_t kMaxRecord = 4096;

// The pairs after a marker, or nothing unless the closing marker follows
// them within the bounds.
std::optional<VersionStrings> pairsAt(std::string_view bytes) {
    bytes = bytes.substr(0, kMaxRecord);
    VersionStrings strings;
    for (;;) {
        const auto nameEnd = bytes.find('\0');
        if (nameEnd == std::string_view::npos) return std::nullopt;
        // An empty name ends the pairs.
        if (nameEnd == 0) {
            if (!bytes.substr(1).starts_with(kVersionRecordEnd)) return std::nullopt;
            return strings;
        }
        const auto valueEnd = bytes.find('\0', nameEnd + 1);
        if (valueEnd == std::string_view::npos) return std::nullopt;
        // For "FileVersion", zero, "2.001", zero: nameEnd is 11, valueEnd 17, the value 5 long,
        // and 18 bytes are dropped. emplace keeps the first of two equal names.
        strings.emplace(bytes.substr(0, nameEnd), bytes.substr(nameEnd + 1, valueEnd - nameEnd - 1));
        bytes.remove_prefix(valueEnd + 1);
    }
}

}  // namespace

std::optional<VersionStrings> FindVersionRecord(std::string_view fileBytes) {
    const std::string needle = std::string(kVersionRecordMarker) + '\0';
    for (auto at = fileBytes.find(needle); at != std::string_view::npos;
         at = fileBytes.find(needle, at + 1)) {
        // A match that is no whole record does not end the search, which goes on one byte further.
        if (auto strings = pairsAt(fileBytes.substr(at + needle.size()))) return strings;
    }
    return std::nullopt;
}

VersionStrings CompiledVersionRecord() {
    // sizeof takes in the zeros inside the literal. The dereference needs the literal to stay well
    // formed and within kMaxRecord.
    return *FindVersionRecord(std::string_view(kVersionRecord, sizeof kVersionRecord));
}

std::optional<VersionStrings> ReadVersionRecord(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return FindVersionRecord(bytes);
}

std::string VersionValue(const std::optional<VersionStrings>& record, std::string_view name) {
    if (record) {
        if (const auto it = record->find(name); it != record->end()) return it->second;
    }
    return "Unavailable";
}

std::string ProgramFilePath(const std::string& currentDirectory, const std::string& installedProgram) {
    const std::string release = currentDirectory + "/Release/kt43x";
    if (std::ifstream(release, std::ios::binary)) return release;
    const std::string beside = currentDirectory + "/kt43x";
    // Without an installed program this path is returned unopened, and ReadVersionRecord() then
    // gives nothing if it is absent.
    if (installedProgram.empty() || std::ifstream(beside, std::ios::binary)) return beside;
    return installedProgram;
}

}  // namespace kt43x
