// A mission archive in a folder of the test's own, an archiver writing to it
// in the background, and a wait that pumps the window's event loop until the
// archiver's reports are in (event_pump.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/archive_writer.h"
#include "archive/mission_archive.h"
#include "support/event_pump.h"
#include "support/temp_folder.h"

namespace kt43x::test {

struct ArchiveFolder {
    TempFolder folder;
    std::string url = (folder.path / "archive.sqlite").string();

    // The archive as another reader sees it now, opened on the test's thread.
    std::unique_ptr<archive::MissionArchive> open() const {
        std::string why;
        auto opened = archive::open_archive(url, &why);
        EXPECT_TRUE(opened) << why;
        return opened;
    }
    // Every reading's image, oldest mission and reading first.
    std::vector<DeviceMemoryImage> images() const {
        std::vector<DeviceMemoryImage> all;
        const auto archive = open();
        if (!archive) return all;
        std::string why;
        const auto missions = archive->missions({}, &why);
        EXPECT_TRUE(missions) << why;
        if (!missions) return all;
        for (auto m = missions->rbegin(); m != missions->rend(); ++m)
            for (const auto& r : archive->readings(m->id, &why).value_or(std::vector<archive::ReadingRow>{}))
                if (const auto image = archive->image(m->id, r.id, &why)) all.push_back(*image);
        return all;
    }
};

}  // namespace kt43x::test
