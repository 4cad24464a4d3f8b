/*
 * Checks how a version record is found among other bytes, how its values are read, and which
 * program file is chosen for a folder. The tests on lookup and file reading get their bytes from
 * one helper that can leave out the closing marker. The tests on the program file path need no
 * record: they put files of one byte into a temporary folder, since only the presence of a file
 * decides there.
 */
#include "app/version_record.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

using namespace kt43x;

// A record as it lies in a program file, built here so that this test
// program holds no whole record of its own.
std::string record(std::initializer_list<std::pair<std::string, std::string>> pairs, bool closed = true) {
    // For FileVersion 2.001 the bytes are the marker, NUL, "FileVersion", NUL, "2.001", NUL, one
    // more NUL that ends the list, and the closing marker.
    std::string bytes = std::string(kVersionRecordMarker) + '\0';
    for (const auto& [name, value] : pairs) bytes += name + '\0' + value + '\0';
    bytes += '\0';
    if (closed) bytes += kVersionRecordEnd;
    return bytes;
}

TEST(VersionRecord, FoundOnlyWhenWhole) {
    // The length is given because the NULs inside would otherwise end the text after "ELF". The
    // literal is split because E is a hex digit and would be read as part of the \x7f escape.
    const std::string noise(
        "\x7f"
        "ELF\0\0\x02 code and texts",
        22);
    const std::string good = record({{"FileVersion", "2.001"}, {"CompanyName", "Norvane"}});
    // The marker followed by two ordinary texts, which look like a name and a value but lead to no
    // closing marker. A search must not stop at this first match, since a whole record may follow.
    const std::string markerAsText =
        std::string(kVersionRecordMarker) + '\0' + "Unavailable" + '\0' + "/kt43x" + '\0';
    struct Case {
        const char* name;
        std::string bytes;
        bool found;
    };
    const Case cases[] = {
        {"inside other bytes", noise + good + noise, true},
        {"after the marker as a text", noise + markerAsText + noise + good, true},
        {"marker as a text only", noise + markerAsText + std::string(2, '\0') + noise, false},
        {"without closing marker", noise + record({{"FileVersion", "2.001"}}, false) + noise, false},
        {"cut off in a value", good.substr(0, good.find("2.0") + 2), false},
        {"empty file", "", false},
    };
    for (const Case& c : cases) {
        const auto strings = FindVersionRecord(c.bytes);
        // An assertion that ends the test, so a case that fails here is not followed by value
        // checks on the wrong result.
        ASSERT_EQ(strings.has_value(), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(VersionValue(strings, "FileVersion"), "2.001") << c.name;
            EXPECT_EQ(VersionValue(strings, "CompanyName"), "Norvane") << c.name;
        }
    }
}

TEST(VersionRecord, MissingValuesAreUnavailable) {
    const auto strings = FindVersionRecord(record({{"FileVersion", "2.001"}}));
    EXPECT_EQ(VersionValue(strings, "LegalCopyright"), "Unavailable");
    EXPECT_EQ(VersionValue(std::nullopt, "FileVersion"), "Unavailable");
}

TEST(VersionRecord, ReadFromAFile) {
    test::TempFolder folder;
    const std::string path = (folder.path / "kt43x").string();
    EXPECT_FALSE(ReadVersionRecord(path).has_value());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next one reads it.
    std::ofstream(path, std::ios::binary) << "header" << record({{"FileDescription", "Test"}}) << "trailer";
    EXPECT_EQ(VersionValue(ReadVersionRecord(path), "FileDescription"), "Test");
}

TEST(VersionRecord, ProgramFileIsInReleaseWhenThereIsOne) {
    test::TempFolder folder;
    const std::string dir = folder.path.string();
    // The folder is still empty: the path beside it is the answer even when no file is there.
    EXPECT_EQ(ProgramFilePath(dir), dir + "/kt43x");
    std::filesystem::create_directory(folder.path / "Release");
    EXPECT_EQ(ProgramFilePath(dir), dir + "/kt43x");  // a folder alone is no program file
    std::ofstream(folder.path / "Release" / "kt43x") << "x";
    EXPECT_EQ(ProgramFilePath(dir), dir + "/Release/kt43x");
}

TEST(VersionRecord, AnInstalledProgramReadsItsOwnFileUnlessTheFolderHoldsOne) {
    const std::string installed = "/opt/kt43x/bin/kt43x";
    const struct {
        bool release, beside;
        std::string expected;
    } cases[] = {
        {false, false, installed},
        {false, true, "/kt43x"},
        {true, false, "/Release/kt43x"},
        {true, true, "/Release/kt43x"},
    };
    for (const auto& c : cases) {
        test::TempFolder folder;
        const std::string dir = folder.path.string();
        if (c.beside) std::ofstream(folder.path / "kt43x") << "x";
        if (c.release) {
            std::filesystem::create_directory(folder.path / "Release");
            std::ofstream(folder.path / "Release" / "kt43x") << "x";
        }
        // The installed path is absolute and compared as it stands; the other expectations are
        // relative to the temporary folder, which is new for each case.
        const std::string expected = c.expected == installed ? installed : dir + c.expected;
        EXPECT_EQ(ProgramFilePath(dir, installed), expected) << c.release << c.beside;
        EXPECT_EQ(ProgramFilePath(dir), c.release ? dir + "/Release/kt43x" : dir + "/kt43x");
    }
}

}  // namespace
