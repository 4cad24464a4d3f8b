// The version record compiled into the program, and reading it back from a
// program file as the About box does; no Qt.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app_layer.h"

namespace kt43x {

// The record: the first marker and a zero byte, name and value pairs, each
// zero-terminated, an empty name, then the closing marker. Only a whole record
// counts, so the markers may appear as texts elsewhere in a program.
inline constexpr std::string_view kVersionRecordMarker = "KT43X-VERSION-RECORD";
inline constexpr std::string_view kVersionRecordEnd = "KT43X-RECORD-END";

using VersionStrings = std::map<std::string, std::string, std::less<>>;

// The record compiled into this program.
VersionStrings CompiledVersionRecord();
// The first well-formed record in the bytes of a program file.
std::optional<VersionStrings> FindVersionRecord(std::string_view fileBytes);
// Nothing when the file cannot be read or holds no record.
std::optional<VersionStrings> ReadVersionRecord(const std::string& path);
// The named value, or "Unavailable".
std::string VersionValue(const std::optional<VersionStrings>& record, std::string_view name);

// The program file the About box reads: <dir>/Release/kt43x when that can be
// opened, else <dir>/kt43x; when neither can be opened, an installed
// program's own file if one is given.
std::string ProgramFilePath(const std::string& currentDirectory, const std::string& installedProgram = {});

}  // namespace kt43x
