#include <gtest/gtest.h>

#include "support/link_rig.h"

namespace kt43x {
namespace {

using Events = std::vector<std::string>;

// Each command as the engine runs it, with its frames and blocking pauses in order.
TEST(Senders, FramesAndPausesOfEveryCommand) {
    std::uint8_t byte = 0x9A;
    std::uint8_t address = 0x29;
    std::int32_t delay = 0x12345;  // only the low 16 bits leave
    CalendarRecord when{2026, 12, 2, 22, 13, 5, 9, 750};
    const struct {
        const char* name;
        std::int32_t code;
        void* arg1;
        void* arg2;
        Events wire;
    } cases[] = {
        {"begin mission", CMD_BEGIN_MISSION_SOFTWARE, &byte, nullptr, {"22 0D 9A"}},
        {"end mission", CMD_END_MISSION, nullptr, nullptr, {"22 14 00"}},
        {"clear memory", CMD_CLEAR_MEMORY, &byte, nullptr, {"22 0E CA", "pause 40", "A5", "pause 100"}},
        {"clear start enable", CMD_CLEAR_STENABLE, &byte, nullptr, {"22 0E 8A"}},
        {"sample delay", CMD_SAMPLE_DELAY, &delay, nullptr, {"22 12 45", "pause 40", "22 13 23"}},
        {"control", CMD_CONTROL_REGISTER, &byte, nullptr, {"22 0E 9A"}},
        {"status", CMD_STATUS_REGISTER, &byte, nullptr, {"22 14 9A"}},
        {"write register", CMD_WRITE_REGISTER, &address, &byte, {"22 29 9A", "pause 10"}},
        {"read temperature", CMD_READ_TEMPERATURE, nullptr, nullptr, {"55", "pause 20"}},
        {"clock",
         CMD_WRITE_RTC,
         &when,
         nullptr,
         {"22 00 09", "pause 50", "22 01 05", "pause 50", "22 02 13", "pause 50", "22 03 02", "pause 50",
          "22 04 22", "pause 50", "22 05 12", "pause 50", "22 06 26"}},
    };
    for (const auto& c : cases) {
        test::LinkRig rig;
        rig.to_port();
        std::int32_t flag = kCompletionIdle;
        rig.link.Cmd_Insert(c.code, c.arg1, c.arg2, nullptr, nullptr,
                            c.code == CMD_END_MISSION ? &flag : nullptr);
        rig.link.Cmd_Process();
        EXPECT_EQ(rig.trace.events, c.wire) << c.name;
        EXPECT_EQ(rig.link.pending_commands(), 0u) << c.name;
    }
}

TEST(Senders, EachFlushesStaleBytesFirst) {
    test::LinkRig rig;
    rig.to_port();
    rig.link.receive_ring().append(0x42);
    rig.link.send_control_register(0x00);
    EXPECT_EQ(rig.link.com_in_queued(), 0);
}

TEST(Senders, ClearMemoryForcesEnableBitAndDropsStartEnable) {
    const struct {
        std::uint8_t control;
        const char* frame;
    } cases[] = {{0x00, "22 0E 40"}, {0x18, "22 0E 48"}, {0xFF, "22 0E EF"}};
    for (const auto& c : cases) {
        test::LinkRig rig;
        rig.to_port();
        rig.link.send_clear_memory(c.control);
        EXPECT_EQ(rig.trace.events.front(), c.frame);
    }
}

}  // namespace
}  // namespace kt43x
