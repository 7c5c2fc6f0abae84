/*
 * Checks how the text streams cut their output into write requests, by comparing the sizes the
 * fake system records. On a file, bytes gather in a block of 1024 that goes out when a further
 * byte needs room or at the flush. On a character device, what a call has written goes out by the
 * end of that call, and without memory each byte is a request of its own. Failures are staged
 * through write_takes, indexed by handle and by request number from 1, which sets how many bytes
 * that request accepts.
 */
#include <string>
#include <vector>

#include "console/read_long.h"
#include "console/write_formatted.h"
#include "tests/unit/console_fixture.h"

namespace {
using sizes = std::vector<std::size_t>;

// The text goes through "%s" in a single call, so a zero byte would end it early. The result is
// dropped; tests that need it call write_formatted themselves.
void write_bytes(text_stream& stream, std::size_t count, char byte = 'x') {
    std::string text(count, byte);
    write_formatted(stream, "%s", text.c_str());
}
}  // namespace

class stream_buffer_test : public console_test {};

TEST_F(stream_buffer_test, file_output_goes_in_blocks_of_1024_and_a_last_short_one) {
    write_bytes(standard_output, 1000);
    EXPECT_TRUE(fake_system().write_requests[1].empty());  // first block not complete yet
    // The first 24 of these bytes complete the block begun with 1000, the next 1024 fill another,
    // and 452 wait for the flush.
    write_bytes(standard_output, 1500);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024, 1024}));
    flushed_output(1);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024, 1024, 452}));
    EXPECT_EQ(fake_system().output[1], std::string(2500, 'x'));
}

// A failure therefore reaches the call that brings the next byte, not the one that filled the
// block.
TEST_F(stream_buffer_test, a_full_block_waits_for_the_next_byte) {
    write_bytes(standard_output, 1024);
    EXPECT_TRUE(fake_system().write_requests[1].empty());
    write_bytes(standard_output, 1);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024}));
}

// Each line end becomes CR LF, so 600 of them make 1200 bytes: 1024 and 176.
TEST_F(stream_buffer_test, line_ends_count_two_bytes_in_a_block) {
    write_bytes(standard_output, 600, '\n');
    flushed_output(1);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024, 176}));
}

TEST_F(stream_buffer_test, character_device_without_memory_gets_every_byte_at_once) {
    fake_system().character_device[1] = true;
    fake_system().memory_refused = true;
    write_formatted(standard_output, "input D = ");
    EXPECT_EQ(fake_system().output[1], "input D = ");  // no flush needed
    EXPECT_EQ(fake_system().write_requests[1], sizes(10, 1));
}

TEST_F(stream_buffer_test, character_device_gets_each_call_in_one_request_at_its_end) {
    fake_system().character_device[1] = true;
    write_formatted(standard_output, "input D = ");
    EXPECT_EQ(fake_system().output[1], "input D = ");  // on the screen before any read
    // The argument ends in a line end and the format adds another: 24 characters and twice CR LF
    // make the 28 bytes.
    write_formatted(standard_output, "%s\n", "Sun Jan 05 09:03:07 1992\n");
    EXPECT_EQ(fake_system().output[1], "input D = Sun Jan 05 09:03:07 1992\r\n\r\n");
    EXPECT_EQ(fake_system().write_requests[1], (sizes{10, 28}));
}

// The order is read from the handles of all requests, across both streams. Output held back until
// a flush would change it.
TEST_F(stream_buffer_test, calls_to_two_character_devices_keep_their_order) {
    fake_system().character_device[1] = true;
    fake_system().character_device[2] = true;
    write_formatted(standard_output, "stamp\n");
    write_formatted(standard_error, "%s: %s error\n", "sqrt", "DOMAIN");
    write_formatted(standard_error, "%s: %s error\n", "sqrt", "DOMAIN");
    write_formatted(standard_output, "stamp\n");
    EXPECT_EQ(fake_system().write_handles, (std::vector<int>{1, 2, 2, 1}));
    EXPECT_EQ(fake_system().output[2], "sqrt: DOMAIN error\r\nsqrt: DOMAIN error\r\n");
}

TEST_F(stream_buffer_test, character_device_call_longer_than_the_buffer_goes_in_blocks) {
    fake_system().character_device[1] = true;
    write_bytes(standard_output, 1500);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024, 476}));
    EXPECT_EQ(fake_system().output[1], std::string(1500, 'x'));
}

// The first request takes nothing and the second takes 3 of 6 bytes, so "def" is lost. The third
// call succeeds although has_error is already set. It returns 3 for "23\n", counting the line end
// once, while its request is 4 bytes long.
TEST_F(stream_buffer_test, character_device_refused_or_short_call_is_lost_from_there_and_the_next_goes_on) {
    fake_system().character_device[1] = true;
    fake_system().write_takes[1][1] = 0;
    fake_system().write_takes[1][2] = 3;
    EXPECT_EQ(write_formatted(standard_output, "refused\n"), -1);
    EXPECT_EQ(write_formatted(standard_output, "abcdef"), -1);
    EXPECT_TRUE(standard_output.has_error);
    EXPECT_EQ(write_formatted(standard_output, "%ld\n", 23), 3);
    EXPECT_EQ(fake_system().output[1], "abc23\r\n");
    EXPECT_EQ(fake_system().write_requests[1], (sizes{9, 6, 4}));
}

TEST_F(stream_buffer_test, any_refused_write_to_either_stream_is_remembered_as_lost_output) {
    EXPECT_FALSE(standard_output_was_refused());
    write_bytes(standard_output, 2000);
    write_bytes(standard_error, 10);
    flush_standard_streams();
    EXPECT_FALSE(standard_output_was_refused());
    for (int handle : {1, 2}) {
        SCOPED_TRACE(handle);
        reset_fake_system();
        set_up_standard_streams();
        // Taking 1 byte of 10 counts as a refusal too, and one on standard error is reported just
        // as one on standard output.
        fake_system().write_takes[handle][1] = 1;
        write_bytes(handle == 1 ? standard_output : standard_error, 10);
        // On a file the 10 bytes are still in the buffer, so the short write happens here.
        flush_standard_streams();
        EXPECT_TRUE(standard_output_was_refused());
        set_up_standard_streams();  // a new run starts with nothing lost
        EXPECT_FALSE(standard_output_was_refused());
    }
}

TEST_F(stream_buffer_test, error_stream_is_buffered_on_a_file_too) {
    write_bytes(standard_error, 10);
    EXPECT_TRUE(fake_system().write_requests[2].empty());
    EXPECT_EQ(flushed_output(2), std::string(10, 'x'));
}

TEST_F(stream_buffer_test, no_memory_means_unbuffered) {
    fake_system().memory_refused = true;
    write_bytes(standard_output, 3);
    EXPECT_EQ(fake_system().write_requests[1], sizes(3, 1));
    EXPECT_EQ(fake_system().buffers_held, 0);
}

// Standard error stays unused here and takes no buffer, which is why the count is 1.
TEST_F(stream_buffer_test, buffers_are_taken_at_first_use_and_given_back_at_the_end) {
    EXPECT_EQ(fake_system().buffers_held, 0);
    write_bytes(standard_output, 1);
    EXPECT_EQ(fake_system().buffers_held, 1);
    flush_standard_streams();
    EXPECT_EQ(fake_system().buffers_held, 0);
}

// The 1025th byte sends the full block, which is refused. The remaining 76 bytes of that call are
// lost with it, so the output holds just "bc".
TEST_F(stream_buffer_test, refused_block_is_discarded_and_later_writes_go_on) {
    fake_system().write_takes[1][1] = 0;
    EXPECT_EQ(write_formatted(standard_output, "%s", std::string(1100, 'a').c_str()), -1);
    EXPECT_TRUE(standard_output.has_error);
    EXPECT_EQ(write_formatted(standard_output, "bc"), 2);
    EXPECT_EQ(flushed_output(1), "bc");
}

// The 1024 bytes wait until "b" arrives. Then 100 are taken, and the other 924 and the "b" are
// dropped. The 1025 bytes that follow start an empty block, hence requests of 1024 and 1.
TEST_F(stream_buffer_test, short_write_discards_the_rest_of_its_block) {
    fake_system().write_takes[1][1] = 100;
    write_bytes(standard_output, 1024, 'a');
    EXPECT_EQ(write_formatted(standard_output, "b"), -1);  // this byte met the failed block
    EXPECT_TRUE(standard_output.has_error);
    write_bytes(standard_output, 1025, 'c');
    flushed_output(1);
    EXPECT_EQ(fake_system().write_requests[1], (sizes{1024, 1024, 1}));
    EXPECT_EQ(fake_system().output[1], std::string(100, 'a') + std::string(1025, 'c'));
}

// The write call has already returned when the flush fails, so the error mark has to carry the
// failure.
TEST_F(stream_buffer_test, failed_flush_sets_the_error_mark) {
    fake_system().write_takes[1][1] = 5;
    write_bytes(standard_output, 10);
    flush_standard_streams();
    EXPECT_TRUE(standard_output.has_error);
    EXPECT_EQ(fake_system().output[1], "xxxxx");
}

// One read takes all 6 bytes, but the number uses 2. The space that ended it counts as unread and
// goes back with the rest.
TEST_F(stream_buffer_test, normal_end_hands_unread_input_back) {
    fake_system().input = "12 34\n";
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    flush_standard_streams();
    EXPECT_EQ(fake_system().moved_back, 4u);  // " 34\n" was read ahead
}
