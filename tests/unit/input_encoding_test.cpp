// The byte-order marks and the UTF-16 units on their own; read_long_test
// runs the reader over them through the stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/input_encoding.h"

namespace {
// One row gives the input seen so far and what read_byte_order_mark must make of it. A length of 0
// goes with both "no mark" and "cannot tell yet", so encoding is what tells the two apart.
struct mark_case {
    const char* name;
    std::string start;  // the first bytes of input
    bool complete;      // no more bytes will come
    input_encoding encoding;
    std::size_t length;
};

// A literal is split after its mark where a hex digit follows, since "\xBF23" would read as one
// long escape. The row with NUL bytes passes its length of 4, or the string would stop at the
// first NUL.
const std::vector<mark_case> mark_cases = {
    {"UTF-8 mark", "\xEF\xBB\xBF" "23", false, input_encoding::bytes, 3},
    {"UTF-8 mark alone", "\xEF\xBB\xBF", true, input_encoding::bytes, 3},
    {"UTF-16 LE mark", "\xFF\xFE" "2", false, input_encoding::utf16_little_endian, 2},
    {"UTF-16 BE mark", "\xFE\xFF", false, input_encoding::utf16_big_endian, 2},
    {"UTF-32 LE reads as UTF-16 LE", std::string("\xFF\xFE\0\0", 4), false, input_encoding::utf16_little_endian, 2},
    {"no mark", "23\n", false, input_encoding::bytes, 0},
    {"one byte that starts no mark", "2", false, input_encoding::bytes, 0},
    {"a start of the UTF-8 mark waits", "\xEF", false, input_encoding::undecided, 0},
    {"two bytes of it wait", "\xEF\xBB", false, input_encoding::undecided, 0},
    {"a start of a UTF-16 mark waits", "\xFF", false, input_encoding::undecided, 0},
    {"a start of the other waits", "\xFE", false, input_encoding::undecided, 0},
    {"a start of a mark at the end is bytes", "\xEF\xBB", true, input_encoding::bytes, 0},
    {"a start of a mark gone wrong is bytes", "\xEF\xBB" "2", false, input_encoding::bytes, 0},
    {"FF then not FE is bytes", "\xFF\xFF", false, input_encoding::bytes, 0},
    {"nothing at the end is bytes", "", true, input_encoding::bytes, 0},
};
}  // namespace

TEST(input_encoding, byte_order_marks_whole_cut_short_and_absent) {
    for (const mark_case& row : mark_cases) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so that no result carries over from the row before.
        input_encoding encoding = input_encoding::undecided;
        const auto* bytes = reinterpret_cast<const unsigned char*>(row.start.data());
        EXPECT_EQ(read_byte_order_mark(bytes, row.start.size(), row.complete, encoding), row.length);
        EXPECT_EQ(encoding, row.encoding);
    }
}

TEST(input_encoding, utf16_units_below_128_are_their_bytes_any_other_a_byte_beyond_ascii) {
    // 2, CR, LF, NUL, U+00A0, U+0130 (its low byte '0'), U+3000, U+FF15 ("５"),
    // a surrogate pair, 0x7F; then half a unit.
    const std::u16string text(u"2\r\n\0\u00A0\u0130\u3000\uFF15\U0001F600\x7F", 11);
    // Eleven units give eleven bytes: four kept, six 0x80 (the surrogate pair counts as two
    // units), then 0x7F. U+0130 must not come out as the digit '0'.
    const std::string expected = std::string("2\r\n\0\x80\x80\x80\x80\x80\x80\x7F", 11);
    for (bool little : {true, false}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        std::string bytes;
        for (char16_t unit : text) {
            // U+0130 splits into low 0x30 and high 0x01, stored as 30 01 in little-endian and 01
            // 30 in big-endian.
            char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += little ? low : high;
            bytes += little ? high : low;
        }
        // The 23rd byte has no partner and must add nothing to the output.
        bytes += '9';
        // Taken after the last append, which may move the buffer; the narrowed bytes overwrite its
        // front.
        auto* at = reinterpret_cast<unsigned char*>(bytes.data());
        std::size_t made = narrow_utf16_units(
            at, bytes.size(), little ? input_encoding::utf16_little_endian : input_encoding::utf16_big_endian);
        ASSERT_EQ(made, expected.size());
        EXPECT_EQ(bytes.substr(0, made), expected);
    }
}
