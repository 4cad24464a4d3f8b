#include <gtest/gtest.h>

#include <string_view>

#include "link/crc16.h"
#include "link/link.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

using test::LinkRig;

std::vector<std::uint8_t> drain(Link& link) {
    std::vector<std::uint8_t> out;
    while (link.com_in_queued() > 0) out.push_back(static_cast<std::uint8_t>(link.com_getchar()));
    return out;
}

TEST(Crc16, PublishedCheckValueAndZeroPage) {
    constexpr std::string_view text = "123456789";
    EXPECT_EQ(crc16_check_value({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0x44C2);
    const std::uint8_t zeros[32] = {};
    EXPECT_EQ(crc16_check_value(zeros), 0xFFFF);
}

TEST(SimulatedRecorder, AnswersPageWithDataAndCheckBytesLowFirst) {
    LinkRig rig;
    rig.link.Read_Page_CMD(0);
    const auto answer = drain(rig.link);
    ASSERT_EQ(answer.size(), 34u);
    EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + 32, rig.link.builtin_image().begin()));
    EXPECT_EQ(answer[32], 0xDB);
    EXPECT_EQ(answer[33], 0x04);

    rig.link.builtin_image().fill(0);
    rig.link.Read_Page_CMD(5);
    const auto zero_answer = drain(rig.link);
    ASSERT_EQ(zero_answer.size(), 34u);
    EXPECT_EQ(zero_answer[32], 0xFF);
    EXPECT_EQ(zero_answer[33], 0xFF);
}

TEST(SimulatedRecorder, IgnoresEveryOtherFrameAndNeverChangesItsImage) {
    LinkRig rig;
    rig.link.route_to(DataSource::Kind::ImageFile);
    rig.link.file_image() = test::patterned_image();
    const auto before = rig.link.file_image();
    std::uint8_t address = 0x0D, value = 10, control = 0x00;
    rig.link.Cmd_Insert(CMD_WRITE_REGISTER, &address, &value, nullptr, nullptr, nullptr);
    rig.link.Cmd_Insert(CMD_CLEAR_MEMORY, &control, nullptr, nullptr, nullptr, nullptr);
    rig.link.Cmd_Insert(CMD_READ_TEMPERATURE, nullptr, nullptr, nullptr, nullptr, nullptr);
    rig.link.Cmd_Process();
    EXPECT_EQ(rig.link.pending_commands(), 0u);
    EXPECT_EQ(rig.link.com_in_queued(), 0);
    EXPECT_EQ(rig.link.file_image(), before);
}

TEST(ReadPage, GoodAnswerSwappedCheckBytesAndDataCopiedEitherWay) {
    LinkRig rig;
    std::uint8_t page[32] = {};
    rig.link.Read_Page_CMD(0);
    EXPECT_EQ(rig.link.Read_Page(page), 1);
    EXPECT_TRUE(std::equal(page, page + 32, rig.link.builtin_image().begin()));

    std::vector<std::uint8_t> swapped(rig.link.builtin_image().begin(),
                                      rig.link.builtin_image().begin() + 32);
    swapped.push_back(0x04);
    swapped.push_back(0xDB);
    std::uint8_t copy[32] = {};
    rig.link.receive_ring().append(swapped);
    EXPECT_EQ(rig.link.Read_Page(copy), -1);
    EXPECT_TRUE(std::equal(copy, copy + 32, rig.link.builtin_image().begin()));
    EXPECT_EQ(rig.link.com_in_queued(), 0);
}

TEST(ReadPage, AnswerSplitAtEveryOffsetAndAcrossTheWrap) {
    LinkRig rig;
    rig.link.route_to(DataSource::Kind::ImageFile);
    rig.link.file_image() = test::patterned_image();
    rig.link.Read_Page_CMD(77);
    const auto answer = drain(rig.link);
    ASSERT_EQ(answer.size(), 34u);
    for (std::size_t split = 0; split <= answer.size(); ++split) {
        rig.link.receive_ring().reset(1010, 1010);  // the answer crosses index 1023 -> 0
        rig.link.receive_ring().append(std::span(answer).first(split));
        EXPECT_EQ(rig.link.com_in_queued(), static_cast<int>(split));
        rig.link.receive_ring().append(std::span(answer).subspan(split));
        ASSERT_EQ(rig.link.com_in_queued(), 34);
        std::uint8_t page[32];
        EXPECT_EQ(rig.link.Read_Page(page), 1) << "split at " << split;
        EXPECT_TRUE(std::equal(page, page + 32, rig.link.file_image().begin() + 77 * 32));
    }
}

TEST(ReceiveRing, CountAcrossWrapEmptyTakeAndFlush) {
    ReceiveRing ring;
    ring.reset(5, 1000);
    EXPECT_EQ(ring.count(), 29u);
    ring.reset();
    EXPECT_EQ(ring.take() & 0xFF, 0xFF);
    EXPECT_EQ(ring.count(), 0u);
    const std::uint8_t bytes[3] = {1, 2, 3};
    ring.append(bytes);
    ring.flush();
    EXPECT_EQ(ring.count(), 0u);
    ring.append(9);
    EXPECT_EQ(ring.take(), 9);
}

TEST(ReceiveRing, NeverOverrunsUnreadBytes) {
    ReceiveRing ring;
    std::vector<std::uint8_t> flood(2000, 0xAB);
    ring.append(flood);
    EXPECT_EQ(ring.count(), ReceiveRing::kSize - 1);
}

TEST(Routing, PageReadFramesToTheFrameSink) {
    LinkRig rig;
    rig.to_port();
    for (int page : {191, 8, 1, 0}) rig.link.Read_Page_CMD(page);
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 17 E0", "33 01 00", "33 00 20", "33 00 00"}));
    EXPECT_EQ(rig.link.com_in_queued(), 0);
}

TEST(Routing, ByTheKindOfSource) {
    const struct {
        DataSource::Kind route;
        bool to_port;
        const char* answered_by;  // "file", "builtin" or nullptr
    } cases[] = {
        {DataSource::Kind::ImageFile, false, "file"},
        {DataSource::Kind::SerialPort, true, nullptr},
        {DataSource::Kind::BuiltinImage, false, "builtin"},
    };
    for (const auto& c : cases) {
        LinkRig rig;
        rig.link.file_image() = test::patterned_image();
        rig.link.attach_serial(&rig.trace);  // a port is open in every case
        rig.link.route_to(c.route);

        const auto file_before = rig.link.file_image();
        const auto builtin_before = rig.link.builtin_image();

        rig.link.com_putchar3(0x22, 0x0D, 0x05);
        rig.link.com_putchar(0xA5);
        rig.link.com_putchar(0x55);
        rig.link.Read_Page_CMD(3);
        const auto answer = drain(rig.link);
        if (c.to_port) {
            EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"22 0D 05", "A5", "55", "33 00 60"}));
        } else {
            EXPECT_TRUE(rig.trace.events.empty());
        }
        EXPECT_EQ(rig.link.file_image(), file_before);
        EXPECT_EQ(rig.link.builtin_image(), builtin_before);
        if (!c.answered_by) {
            EXPECT_TRUE(answer.empty());
            continue;
        }
        const auto& image = std::string_view(c.answered_by) == "file" ? file_before : builtin_before;
        ASSERT_EQ(answer.size(), 34u);
        EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + 32, image.begin() + 3 * 32));
    }
}

TEST(Routing, FramesForANonOpenPortAreDropped) {
    LinkRig rig;
    rig.link.route_to(DataSource::Kind::SerialPort);
    EXPECT_EQ(rig.link.com_putchar3(0x22, 0x0E, 0x00), 1);
    EXPECT_EQ(rig.link.com_putchar(0x55), 1);
    EXPECT_EQ(rig.link.com_in_queued(), 0);
}

}  // namespace
}  // namespace kt43x
