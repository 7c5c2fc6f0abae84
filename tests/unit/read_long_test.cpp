/*
 * Checks read_long against tables of inputs, each row giving the results of successive calls and
 * the bytes that must still be unread afterwards. run_case feeds one row through the fake system
 * in a chosen chunk size, file form and memory state, so the same row must give the same results
 * however its bytes arrive. It then flushes the streams and works out from the fake system where
 * reading stopped. The later tests set the fake system up by hand to pin down the request sizes,
 * the limit on a digit run, a failing read and the skipping of a refused token.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "console/read_long.h"
#include "tests/unit/console_fixture.h"

namespace {
// Status 1 means a number was read, 0 that the next characters form no number, and -1 that the
// input has ended.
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

// Values wrap modulo 2^32: 99999999999 is 23 * 4294967296 + 1215752191, so the last term is
// expected. A refused letter stays unread, so repeated calls on "abc" keep returning 0, but a sign
// is consumed: "+-5" refuses the plus, and the next call reads -5. Split literals such as "\x1A"
// "9" keep the 9 from joining the hex escape, and inputs holding a NUL need the explicit length.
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

// A file as Windows tools write it: the bytes as they stand, behind a UTF-8
// byte-order mark (Notepad's "UTF-8 with BOM"), or each byte as a UTF-16
// unit behind its mark (Windows PowerShell's `>`, Notepad's "UTF-16").
enum class file_form { plain, utf8_mark, utf16_le, utf16_be };

// Little-endian puts the zero after the byte and big-endian before it, so "5" becomes 35 00 or 00
// 35. The unread tail is built without a mark, because the mark stands at the start of the input
// and has been consumed by then.
std::string in_form(const std::string& bytes, file_form form, bool with_mark) {
    if (form == file_form::plain) return bytes;
    if (form == file_form::utf8_mark) return (with_mark ? "\xEF\xBB\xBF" : "") + bytes;
    bool little = form == file_form::utf16_le;
    std::string units = with_mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char byte : bytes) {
        units += little ? byte : '\0';
        units += little ? '\0' : byte;
    }
    return units;
}

const char* form_name(file_form form) {
    // Indexed by the enumerator's value, so the names must keep the order of file_form.
    const char* names[] = {"plain", "UTF-8 with its mark", "UTF-16 LE", "UTF-16 BE"};
    return names[static_cast<int>(form)];
}

// One row runs under many settings, so a failure has to name the setting as well as the row.
std::string call_trace(const reader_case& row, std::size_t chunk, bool memory_refused, file_form form) {
    std::string trace = row.name;
    trace += ", chunk ";
    trace += std::to_string(chunk);
    if (memory_refused) trace += ", unbuffered";
    trace += ", ";
    trace += form_name(form);
    return trace;
}
}  // namespace

class read_long_test : public console_test {
protected:
    void run_case(const reader_case& row, std::size_t chunk, bool memory_refused,
                  file_form form = file_form::plain) {
        SCOPED_TRACE(call_trace(row, chunk, memory_refused, form));
        // All runs share one fake system and the same streams. Both are put back before the row's
        // settings are stored, so that nothing read ahead or marked as ended carries over from the
        // previous run.
        reset_fake_system();
        set_up_standard_streams();
        const std::string input = in_form(row.input, form, true);
        fake_system().input = input;
        fake_system().input_chunk = chunk;
        fake_system().memory_refused = memory_refused;
        for (std::size_t i = 0; i < row.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            // A call that returns no number must leave the argument alone. No row expects 4242, so
            // a stray write shows up.
            std::int32_t value = 4242;
            int status = read_long(value);
            EXPECT_EQ(status, row.calls[i].status);
            EXPECT_EQ(value, status == 1 ? row.calls[i].value : 4242);
        }
        // The flush hands back what was read ahead, so moved_back has to be looked at after it.
        // With "   42\n" read whole, the offset is 6 and 1 byte is moved back, which leaves "\n"
        // from place 5.
        flush_standard_streams();
        const fake_system_state& system = fake_system();
        // A byte beyond ASCII is a unit of its own in UTF-16, read as another
        // byte beyond ASCII: the same call results, the same place.
        EXPECT_EQ(input.substr(system.input_offset - system.moved_back), in_form(row.left_unread, form, false));
    }
};

TEST_F(read_long_test, table_in_every_chunking) {
    for (const reader_case& row : reader_cases) {
        // Small chunks make a number straddle two reads: in twos, "   42\n" arrives as two spaces,
        // then " 4", then "2\n". In fives, the read ends right after the 42 and the line end comes
        // with the next one.
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
            run_case(row, chunk, false);
        }
        run_case(row, 0, true);
    }
}

TEST_F(read_long_test, table_in_every_file_form_windows_writes) {
    for (const reader_case& row : reader_cases) {
        for (file_form form : {file_form::utf8_mark, file_form::utf16_le, file_form::utf16_be}) {
            // Chunks of 1 and 2 cut the three-byte mark, while 3 delivers it exactly. Odd chunks
            // also split UTF-16 units, so half a unit has to be kept until its other byte arrives.
            for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
                run_case(row, chunk, false, form);
            }
            run_case(row, 0, true, form);
            run_case(row, 1, true, form);
        }
    }
}

namespace {
// Inputs whose marks are cut short, out of place, or hold more than ASCII.
const std::vector<reader_case> mark_cases = {
    {"UTF-8 mark alone", "\xEF\xBB\xBF", {{-1, 0}}, ""},
    {"UTF-16 mark alone", "\xFF\xFE", {{-1, 0}}, ""},
    {"UTF-8 mark cut short is two bytes", "\xEF\xBB" "5", {{0, 0}}, "\xEF\xBB" "5"},
    {"UTF-8 mark cut short at the end", "\xEF", {{0, 0}}, "\xEF"},
    {"UTF-16 mark's first byte alone", "\xFF" "5", {{0, 0}}, "\xFF" "5"},
    {"a mark after the start is no mark", "5\xEF\xBB\xBF" "7", {{1, 5}, {0, 0}}, "\xEF\xBB\xBF" "7"},
    {"a second mark is no mark", "\xEF\xBB\xBF\xEF\xBB\xBF" "7", {{0, 0}}, "\xEF\xBB\xBF" "7"},
    {"UTF-16 unit beyond ASCII ends a number", std::string("\xFF\xFE" "2\0" "\x00\x30" "3\0", 8),
     {{1, 2}, {0, 0}}, std::string("\x00\x30" "3\0", 4)},
    {"UTF-16 unit whose low byte is a digit is no digit", std::string("\xFF\xFE" "5\x01" "7\0", 6),
     {{0, 0}}, std::string("5\x01" "7\0", 4)},
    {"UTF-16 BE ideographic space is no white space", std::string("\xFE\xFF" "\x30\x00" "\0" "9", 6),
     {{0, 0}}, std::string("\x30\x00" "\0" "9", 4)},
    {"UTF-16 odd last byte is no character", std::string("\xFF\xFE" "7\0" "8", 5), {{1, 7}, {-1, 0}}, "8"},
    {"UTF-16 Ctrl-Z ends input", std::string("\xFF\xFE" "7\0" "\x1A\0" "9\0", 8), {{1, 7}, {-1, 0}},
     std::string("9\0", 2)},
    {"UTF-16 CR LF line ends", std::string("\xFF\xFE" "3\0\r\0\n\0" "4\0", 10), {{1, 3}, {1, 4}}, ""},
};
}  // namespace

// These rows carry their marks in the input itself, so they run in the plain form, which adds
// none. Some units are traps for a reader that looks at single bytes: 35 01 in little-endian has
// the low byte of the digit 5 but is another character.
TEST_F(read_long_test, marks_cut_short_out_of_place_or_beyond_ascii) {
    for (const reader_case& row : mark_cases) {
        for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
            run_case(row, chunk, false);
        }
        run_case(row, 0, true);
    }
}

TEST_F(read_long_test, mark_is_looked_for_only_as_long_as_the_start_could_be_one) {
    // A console's first line must not wait for more bytes: "5\n" cannot start a mark.
    fake_system().input = "5\n\xEF\xBB\xBF";
    // The first read brings exactly "5\n", so a second request could come only from waiting for
    // more of a mark.
    fake_system().input_chunk = 2;
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(fake_system().read_requests, (std::vector<std::size_t>{1024}));
    // The start of a mark asks for the bytes still missing, and no more.
    reset_fake_system();
    set_up_standard_streams();
    fake_system().input = "\xEF\xBB\xBF" "42\n";
    fake_system().input_chunk = 1;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 42);
    // The requests of 1024, 2 and 1 bring the three bytes of the mark one by one. The last three
    // bring the 4, the 2 and the line end that stops the number.
    EXPECT_EQ(fake_system().read_requests, (std::vector<std::size_t>{1024, 2, 1, 1024, 1024, 1024}));
}

// The first call stops after 65535 digits, which leaves two ones for the second call to read as
// 11.
TEST_F(read_long_test, digit_run_ends_after_65535_digits) {
    std::string digits(65537, '1');
    fake_system().input = digits;
    std::uint32_t repunit = 0;
    // Unsigned arithmetic wraps modulo 2^32 by definition, as the reader's value does; a signed
    // sum would overflow with undefined behaviour.
    for (int i = 0; i < 65535; ++i) repunit = repunit * 10u + 1u;
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, static_cast<std::int32_t>(repunit));
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(read_long(value), -1);
}

// The 3001 bytes come as 1024, 1024 and 953. The 9 is the last of them, so the number can end only
// once a fourth request finds nothing more.
TEST_F(read_long_test, input_is_read_in_blocks_of_1024) {
    fake_system().input = std::string(3000, ' ') + "9";
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 9);
    // Three blocks, then the request that finds the end after the 9.
    EXPECT_EQ(fake_system().read_requests, (std::vector<std::size_t>{1024, 1024, 1024, 1024}));
}

TEST_F(read_long_test, failed_read_is_end_of_input_and_stays_so) {
    // A digit is waiting, so the -1 must come from the failed read and not from an empty input.
    fake_system().input = std::string(1, '5');
    fake_system().failing_read = 1;
    std::int32_t value = 0;
    EXPECT_EQ(read_long(value), -1);
    EXPECT_EQ(read_long(value), -1);
    EXPECT_EQ(fake_system().read_count, 1);  // the end mark stops further requests
}

// The first call consumes the plus and refuses. The skip then drops "-5x" up to the tab; without
// it the next call would return -5.
TEST_F(read_long_test, refused_token_is_skipped_up_to_white_space) {
    fake_system().input = "+-5x\t8";
    std::int32_t value = 0;
    ASSERT_EQ(read_long(value), 0);
    skip_refused_token();
    ASSERT_EQ(read_long(value), 1);
    EXPECT_EQ(value, 8);
}
