/*
 * Exercises the byte level of the link: check values, page requests and answers, the receive ring
 * and the choice of where frames go. Outgoing bytes reach either a serial sink, which records them
 * as text, or an image in memory that answers page requests through the receive ring.
 * Read_Page_CMD sends a request and Read_Page takes the 34-byte answer, 32 data bytes and 2 check
 * bytes, out of the ring. The request therefore comes first, unless a test appends the answer
 * itself.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "link/crc16.h"
#include "link/link.h"
#include "link/link_requests.h"
#include "link/protocol_senders.h"
#include "support/image_fixtures.h"
#include "support/link_rig.h"

namespace kt43x {
namespace {

using test::LinkRig;

// Empties the ring, so the next answer starts with nothing in front of it.
std::vector<std::uint8_t> drain(LinkTransport& transport) {
    std::vector<std::uint8_t> out;
    while (transport.com_in_queued() > 0) out.push_back(static_cast<std::uint8_t>(transport.com_getchar()));
    return out;
}

TEST(Crc16, PublishedCheckValueAndZeroPage) {
    constexpr std::string_view text = "123456789";
    // This CRC is sent as its complement: the plain CRC-16 of these digits is 0xBB3D, and
    // inverting it gives 0x44C2. Zero bytes leave the plain CRC at 0, hence 0xFFFF below.
    EXPECT_EQ(crc16_check_value({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}), 0x44C2);
    const std::uint8_t zeros[32] = {};
    EXPECT_EQ(crc16_check_value(zeros), 0xFFFF);
}

TEST(SimulatedRecorder, AnswersPageWithDataAndCheckBytesLowFirst) {
    LinkRig rig;
    Read_Page_CMD(rig.link.transport, 0);
    const auto answer = drain(rig.link.transport);
    ASSERT_EQ(answer.size(), 34u);
    EXPECT_TRUE(std::equal(answer.begin(), answer.begin() + 32, rig.link.transport.builtin_image().begin()));
    // The check value 0x04DB travels low byte first, as DB and then 04.
    EXPECT_EQ(answer[32], 0xDB);
    EXPECT_EQ(answer[33], 0x04);

    rig.link.transport.builtin_image().fill(0);
    Read_Page_CMD(rig.link.transport, 5);
    const auto zero_answer = drain(rig.link.transport);
    ASSERT_EQ(zero_answer.size(), 34u);
    EXPECT_EQ(zero_answer[32], 0xFF);
    EXPECT_EQ(zero_answer[33], 0xFF);
}

TEST(SimulatedRecorder, IgnoresEveryOtherFrameAndNeverChangesItsImage) {
    LinkRig rig;
    rig.link.transport.route_to(DataSource::Kind::ImageFile);
    rig.link.transport.file_image() = test::patterned_image();
    const auto before = rig.link.transport.file_image();
    queue_write_register(rig.link.queue, 0x0D, 10);
    queue_clear_memory(rig.link.queue, 0x00);
    queue_read_temperature(rig.link.queue);
    rig.link.queue.Cmd_Process();
    EXPECT_EQ(rig.link.queue.pending_commands(), 0u);
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
    EXPECT_EQ(rig.link.transport.file_image(), before);
}

TEST(ReadPage, GoodAnswerSwappedCheckBytesAndDataCopiedEitherWay) {
    LinkRig rig;
    std::uint8_t page[32] = {};
    Read_Page_CMD(rig.link.transport, 0);
    EXPECT_EQ(Read_Page(rig.link.transport, page), 1);
    EXPECT_TRUE(std::equal(page, page + 32, rig.link.transport.builtin_image().begin()));

    std::vector<std::uint8_t> swapped(rig.link.transport.builtin_image().begin(),
                                      rig.link.transport.builtin_image().begin() + 32);
    // The same page with its check bytes high first, 04 DB, which must not match.
    swapped.push_back(0x04);
    swapped.push_back(0xDB);
    std::uint8_t copy[32] = {};
    rig.link.transport.receive_ring().append(swapped);
    EXPECT_EQ(Read_Page(rig.link.transport, copy), -1);
    // The data reaches the caller's buffer even when the check fails, so only the return value
    // tells whether it can be used.
    EXPECT_TRUE(std::equal(copy, copy + 32, rig.link.transport.builtin_image().begin()));
    // A bad answer is taken out of the ring in full, leaving no bytes to shift the next one.
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
}

TEST(ReadPage, AnswerSplitAtEveryOffsetAndAcrossTheWrap) {
    LinkRig rig;
    rig.link.transport.route_to(DataSource::Kind::ImageFile);
    rig.link.transport.file_image() = test::patterned_image();
    Read_Page_CMD(rig.link.transport, 77);
    const auto answer = drain(rig.link.transport);
    ASSERT_EQ(answer.size(), 34u);
    // The first and last splits leave one part empty, so the answer arriving in one piece is
    // covered too.
    for (std::size_t split = 0; split <= answer.size(); ++split) {
        // Both indices start at 1010: 14 bytes fill 1010 to 1023 and the other 20 go to 0 to 19.
        rig.link.transport.receive_ring().reset(1010, 1010);  // the answer crosses index 1023 -> 0
        rig.link.transport.receive_ring().append(std::span(answer).first(split));
        EXPECT_EQ(rig.link.transport.com_in_queued(), static_cast<int>(split));
        rig.link.transport.receive_ring().append(std::span(answer).subspan(split));
        ASSERT_EQ(rig.link.transport.com_in_queued(), 34);
        std::uint8_t page[32];
        EXPECT_EQ(Read_Page(rig.link.transport, page), 1) << "split at " << split;
        EXPECT_TRUE(std::equal(page, page + 32, rig.link.transport.file_image().begin() + 77 * 32));
    }
}

TEST(ReceiveRing, CountAcrossWrapEmptyTakeAndFlush) {
    ReceiveRing ring;
    // The write index is 5 and the read index 1000, so 24 bytes lie before the wrap and 5 after
    // it, 29 in all.
    ring.reset(5, 1000);
    EXPECT_EQ(ring.count(), 29u);
    ring.reset();
    // Taking from an empty ring gives 0xFF in the low byte and must not move the read index, or
    // the count would wrap round to 1023.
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
    // One slot stays free, because equal indices already mean an empty ring. Of 2000 bytes, at
    // most 1023 can be held.
    EXPECT_EQ(ring.count(), ReceiveRing::kSize - 1);
}

TEST(Routing, PageReadFramesToTheFrameSink) {
    LinkRig rig;
    rig.to_port();
    for (int page : {191, 8, 1, 0}) Read_Page_CMD(rig.link.transport, page);
    // The address is the page number times 32, high byte first. Page 8 is the first to need the
    // high byte: 8 * 32 = 256 gives 01 00.
    EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"33 17 E0", "33 01 00", "33 00 20", "33 00 00"}));
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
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
        rig.link.transport.file_image() = test::patterned_image();
        rig.link.transport.attach_serial(&rig.trace);  // a port is open in every case
        rig.link.transport.route_to(c.route);

        const auto file_before = rig.link.transport.file_image();
        const auto builtin_before = rig.link.transport.builtin_image();

        // None of these bytes asks for an answer, so the 34 bytes expected below can only come
        // from the page request after them.
        rig.link.transport.com_putchar3(0x22, 0x0D, 0x05);
        rig.link.transport.com_putchar(0xA5);
        rig.link.transport.com_putchar(0x55);
        Read_Page_CMD(rig.link.transport, 3);
        const auto answer = drain(rig.link.transport);
        if (c.to_port) {
            EXPECT_EQ(rig.trace.events, (std::vector<std::string>{"22 0D 05", "A5", "55", "33 00 60"}));
        } else {
            EXPECT_TRUE(rig.trace.events.empty());
        }
        EXPECT_EQ(rig.link.transport.file_image(), file_before);
        EXPECT_EQ(rig.link.transport.builtin_image(), builtin_before);
        if (!c.answered_by) {
            // The sink only records frames, so nothing comes back on the port route, and no image
            // may answer in its place.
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
    rig.link.transport.route_to(DataSource::Kind::SerialPort);
    // The result is 1 although no port takes the bytes, so a sender cannot tell from it that a
    // frame was dropped.
    EXPECT_EQ(rig.link.transport.com_putchar3(0x22, 0x0E, 0x00), 1);
    EXPECT_EQ(rig.link.transport.com_putchar(0x55), 1);
    EXPECT_EQ(rig.link.transport.com_in_queued(), 0);
}

}  // namespace
}  // namespace kt43x
