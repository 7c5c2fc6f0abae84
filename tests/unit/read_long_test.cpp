/*
 * Runs read_long over in-memory input held by a fake system and checks three things: the returned
 * status, the stored value and the position where reading stopped. Status 1 means a number was
 * stored, 0 that the next token is not a number, and -1 the end of input. Table rows go through
 * run_case under several read sizes, and separate tests cover the digit limit, block requests, a
 * failing read and the skipping of a refused token.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "console/read_long.h"
#include "tests/unit/console_fixture.h"

namespace {
struct expected_call {
    int status;
    std::int32_t value;  // only looked at when status is 1
};

struct reader_case {
    const char* name;
    std::string input;
    std::vector<expected_call> calls;
    std::string left_unread;  // the input after the last consumed byte
};

// Values wrap modulo 2^32: 99999999999 - 23 * 4294967296 = 1215752191. A refused call keeps the
// offending byte unread, so "12abc" gives 0 repeatedly, but a sign before it is consumed, so "+-5"
// gives 0 and then -5. Literals such as "\x1A" "9" are split because the escape would otherwise
// swallow the following digit, and the NUL row passes its length because a plain C string would
// end at the NUL.
const std::vector<reader_case> reader_cases = {
    {"spaces then digits", "   42\n", {{1, 42}}, "\n"},
    {"line end skipped by next call", "42\n", {{1, 42}, {-1, 0}}, ""},
    {"plus sign", "+42", {{1, 42}}, ""},
    {"minus zero", "-0", {{1, 0}}, ""},
    {"leading zeros", "007", {{1, 7}}, ""},
    {"largest value", "2147483647 ", {{1, 2147483647}}, " "},
    {"2^31 wraps", "2147483648", {{1, INT32_MIN}}, ""},
    {"2^32 wraps", "4294967296", {{1, 0}}, ""},
    {"2^32 + 5 wraps", "4294967301", {{1, 5}}, ""},
    {"eleven nines", "99999999999", {{1, 1215752191}}, ""},
    {"negated 2^31 + 1", "-2147483649", {{1, 2147483647}}, ""},
    {"most negative", "-2147483648", {{1, INT32_MIN}}, ""},
    {"letters stop the number", "12abc", {{1, 12}, {0, 0}, {0, 0}}, "abc"},
    {"hex prefix is not a number", "0x1F", {{1, 0}, {0, 0}}, "x1F"},
    {"sign then space", "- 5\n", {{0, 0}, {1, 5}}, "\n"},
    {"two signs", "+-5", {{0, 0}, {1, -5}}, ""},
    {"two numbers on a line", "5 7", {{1, 5}, {1, 7}, {-1, 0}}, ""},
    {"CR inside a number is dropped", "1\r2\n", {{1, 12}}, "\n"},
    {"CR LF line ends", "3\r\n4\r\n", {{1, 3}, {1, 4}}, "\n"},
    {"end right after digits", "12", {{1, 12}, {-1, 0}, {-1, 0}}, ""},
    {"only white space", " \t\n\v\f\r ", {{-1, 0}, {-1, 0}}, ""},
    {"lone minus sign", "-", {{0, 0}, {-1, 0}}, ""},
    {"Ctrl-Z ends input", "7\x1A" "9", {{1, 7}, {-1, 0}, {-1, 0}}, "9"},
    {"Ctrl-Z after white space", " \x1A 5", {{-1, 0}}, " 5"},
    {"byte 0xA0 is not white space", "\xA0 5", {{0, 0}, {0, 0}}, "\xA0 5"},
    {"Shift-JIS bytes are not digits", "\x82\x4F", {{0, 0}}, "\x82\x4F"},
    {"NUL is not white space", std::string("\0" "5", 2), {{0, 0}}, std::string("\0" "5", 2)},
};

std::string call_trace(const reader_case& row, std::size_t chunk, bool memory_refused) {
    std::string trace = row.name;
    trace += ", chunk ";
    trace += std::to_string(chunk);
    if (memory_refused) trace += ", unbuffered";
    return trace;
}
}  // namespace

class read_long_test : public console_test {
protected:
    void run_case(const reader_case& row, std::size_t chunk, bool memory_refused) {
        SCOPED_TRACE(call_trace(row, chunk, memory_refused));
        // Many rows run inside one test, so each run must clear the shared fake system and streams
        // itself, or the previous row's input would leak in.
        reset_fake_system();
        set_up_standard_streams();
        fake_system().input = row.input;
        fake_system().input_chunk = chunk;
        fake_system().memory_refused = memory_refused;
        for (std::size_t i = 0; i < row.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            // 4242 is a marker no row expects: if it survives a call with status 0 or -1,
            // read_long left its argument alone.
            std::int32_t value = 4242;
            int status = read_long(value);
            EXPECT_EQ(status, row.calls[i].status);
            EXPECT_EQ(value, status == 1 ? row.calls[i].value : 4242);
        }
        flush_standard_streams();
        const fake_system_state& system = fake_system();
        // Bytes fetched ahead but not consumed are counted in moved_back, so the difference is the
        // logical position whatever the chunk size. It is taken after the flush above.
        EXPECT_EQ(row.input.substr(system.input_offset - system.moved_back), row.left_unread);
    }
};

// Small chunks make signs, digits and line ends fall on either side of a read boundary, and the
// result must not change.
TEST_F(read_long_test, table_in_every_chunking) {
    for (const reader_case& row : reader_cases) {
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            run_case(row, chunk, false);
        }
        run_case(row, 0, true);
    }
}

// The first call takes 65535 ones and the second finds the remaining two, hence 11. The expected
// value is built in unsigned arithmetic, where wrapping is well defined.
TEST_F(read_long_test, digit_run_ends_after_65535_digits) {
    std::string digits(65537, '1');
    fake_system().input = digits;
    std::uint32_t repunit = 0;
    for (int i = 0; i < 65535; ++i) repunit = repunit * 10u + 1u;
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, static_cast<std::int32_t>(repunit));
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(read_long(value), -1);
}

// The 3001 bytes arrive as 1024 + 1024 + 953, yet every request still asks for 1024.
TEST_F(read_long_test, input_is_read_in_blocks_of_1024) {
    fake_system().input = std::string(3000, ' ') + "9";
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 9);
    // Three blocks, then the request that finds the end after the 9.
    EXPECT_EQ(fake_system().read_requests, (std::vector<std::size_t>{1024, 1024, 1024, 1024}));
}

TEST_F(read_long_test, failed_read_is_end_of_input_and_stays_so) {
    fake_system().input = std::string(1, '5');
    fake_system().failing_read = 1;
    std::int32_t value = 0;
    EXPECT_EQ(read_long(value), -1);
    EXPECT_EQ(read_long(value), -1);
    EXPECT_EQ(fake_system().read_count, 1);  // the end mark stops further requests
}

// The first call consumes the plus and stops at the minus. Skipping drops "-5x"; without it the
// next call would return -5.
TEST_F(read_long_test, refused_token_is_skipped_up_to_white_space) {
    fake_system().input = "+-5x\t8";
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 0);
    skip_refused_token();
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 8);
}
