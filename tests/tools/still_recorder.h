// kt43xctl against a still emulator (clock stopped, answering without
// pacing), so the recorder's memory changes only by what the tool writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "link/image_file.h"
#include "support/emu_process.h"
#include "support/run_command.h"
#include "support/temp_folder.h"

namespace kt43x::test {

struct StillRecorder {
    TempFolder folder;
    std::string written = (folder.path / "emulator.img").string();  // its memory once it ends
    std::unique_ptr<emu::test::EmuProcess> emulator;
    std::string port;                      // the emulator's terminal, empty if it named none
    std::vector<std::string> ctl_options;  // after --port on every command

    // Serving the image file, with more emulator options after the still ones.
    explicit StillRecorder(const std::string& imageFile, const std::vector<std::string>& emulatorOptions = {},
                           std::vector<std::string> ctlOptions = {})
        : ctl_options(std::move(ctlOptions)) {
        start(imageFile, emulatorOptions);
    }
    // Serving that memory, from a file of its own.
    explicit StillRecorder(const DeviceMemoryImage& image, std::vector<std::string> ctlOptions = {})
        : ctl_options(std::move(ctlOptions)) {
        const std::string served = (folder.path / "served.img").string();
        EXPECT_EQ(save_image_file(served, image), 0);
        start(served, {});
    }

    CommandResult ctl(const std::vector<std::string>& args) const {
        std::vector<std::string> line = {KT43XCTL, "--port", port};
        line.insert(line.end(), ctl_options.begin(), ctl_options.end());
        line.insert(line.end(), args.begin(), args.end());
        return run_command(line);
    }
    nlohmann::json info() const { return nlohmann::json::parse(ctl({"info", "--json"}).out); }
    // Ends the emulator and gives the memory it wrote out.
    DeviceMemoryImage memory() {
        emulator->say("quit");
        EXPECT_EQ(emulator->wait(), 0);
        DeviceMemoryImage image{};
        EXPECT_EQ(load_image_file(written, image), 0);
        return image;
    }

private:
    void start(const std::string& imageFile, const std::vector<std::string>& emulatorOptions) {
        std::vector<std::string> args = {KT43X_EMU, "--image", imageFile,       "--speed", "0",
                                         "--baud",  "0",       "--write-image", written};
        args.insert(args.end(), emulatorOptions.begin(), emulatorOptions.end());
        emulator = std::make_unique<emu::test::EmuProcess>(args);
        port = emulator->first_line();
    }
};

}  // namespace kt43x::test
