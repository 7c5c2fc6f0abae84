/*
 * Checks formatted output by the value each call returns and by the bytes that reach the fake
 * system. Tables cover numbers and texts, each row on a freshly reset system; the last three tests
 * make the fake system refuse part of a write and then look at what is lost.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "console/write_formatted.h"
#include "tests/unit/console_fixture.h"

namespace {
// `produced` is the value returned and counts a line feed as one byte; `bytes` also holds the
// carriage return put before it. The first row below returns 9 for 10 bytes.
struct number_case {
    const char* format;
    std::int32_t value;
    std::string bytes;
    int produced;
};

const std::vector<number_case> number_cases = {
    {"\x97\xDE\x90\x94 = %ld\n", 3, "\x97\xDE\x90\x94 = 3\r\n", 9},
    {"%ld", INT32_MIN, "-2147483648", 11},
    {"%ld", INT32_MAX, "2147483647", 10},
    {"%ld", 0, "0", 1},
    {"[%ld]", -7, "[-7]", 4},
    {"%ld%%", 10, "10%%", 4},
};

struct text_case {
    const char* format;
    const char* value;
    std::string bytes;
    int produced;
};

// A line feed inside the value is expanded like one in the format: 24 characters and two line
// feeds return 26 and write 28 bytes.
const std::vector<text_case> text_cases = {
    {"%s\n", "Sun Jan 05 09:03:07 1992\n", "Sun Jan 05 09:03:07 1992\r\n\r\n", 26},
    {"%s: DOMAIN error\n", "sqrt", "sqrt: DOMAIN error\r\n", 19},
    {"%s", "", "", 0},
    {"no directive\n", "", "no directive\r\n", 13},
};
}  // namespace

class write_formatted_test : public console_test {};

TEST_F(write_formatted_test, numbers) {
    for (const number_case& row : number_cases) {
        SCOPED_TRACE(row.format);
        reset_fake_system();
        set_up_standard_streams();
        EXPECT_EQ(write_formatted(standard_output, row.format, row.value), row.produced);
        EXPECT_EQ(flushed_output(1), row.bytes);
    }
}

TEST_F(write_formatted_test, texts) {
    for (const text_case& row : text_cases) {
        SCOPED_TRACE(row.format);
        reset_fake_system();
        set_up_standard_streams();
        EXPECT_EQ(write_formatted(standard_output, row.format, row.value), row.produced);
        EXPECT_EQ(flushed_output(1), row.bytes);
    }
}

TEST_F(write_formatted_test, two_texts_fill_the_domain_report) {
    EXPECT_EQ(write_formatted(standard_error, "%s: %s error\n", "sqrt", "DOMAIN"), 19);
    EXPECT_EQ(flushed_output(2), "sqrt: DOMAIN error\r\n");
}

TEST_F(write_formatted_test, refused_write_drops_the_rest_of_the_call_only) {
    fake_system().character_device[1] = true;
    fake_system().memory_refused = true;  // unbuffered: one request a byte
    // Request 3 offers c and takes nothing; d to f are then never requested, hence three requests.
    fake_system().write_takes[1][3] = 0;
    EXPECT_EQ(write_formatted(standard_output, "abcdef"), -1);
    EXPECT_TRUE(standard_output.has_error);
    EXPECT_EQ(fake_system().write_requests[1].size(), 3u);
    EXPECT_EQ(write_formatted(standard_output, "xy\n"), 3);
    EXPECT_TRUE(standard_output.has_error);  // the mark stays
    EXPECT_EQ(fake_system().output[1], "abxy\r\n");
}

TEST_F(write_formatted_test, refused_carriage_return_drops_its_line_feed) {
    fake_system().character_device[1] = true;
    fake_system().memory_refused = true;
    // Request 1 is a, request 2 the carriage return; b is dropped with the line feed.
    fake_system().write_takes[1][2] = 0;
    EXPECT_EQ(write_formatted(standard_output, "a\nb"), -1);
    EXPECT_EQ(fake_system().output[1], "a");
}

TEST_F(write_formatted_test, refused_call_on_a_console_returns_minus_one_and_the_next_call_goes_on) {
    fake_system().character_device[1] = true;  // one request a call
    // The request holds a, CR, LF, b, c, d; the first four are taken, so xy lands right after b.
    fake_system().write_takes[1][1] = 4;
    EXPECT_EQ(write_formatted(standard_output, "a\nbcd"), -1);
    EXPECT_TRUE(standard_output.has_error);
    EXPECT_EQ(write_formatted(standard_output, "xy\n"), 3);
    EXPECT_EQ(fake_system().output[1], "a\r\nbxy\r\n");
}
