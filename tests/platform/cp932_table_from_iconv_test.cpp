// The code page 932 table as the C library's iconv fills it.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp932_table_from_iconv.h"
#include "platform/cp932_to_utf8.h"
#include "tests/dialogue_texts.h"

namespace {
// Filled on the first call and shared by every test after it. The initialiser of the second static
// writes into the first, so their order matters. A failed fill is reported again on each call, as
// EXPECT_TRUE doesn't stop the caller, which then works on the table as the fill left it.
const cp932_table& iconv_table() {
    static cp932_table table;  // static: 45 KiB
    static bool filled = fill_cp932_table_from_iconv(table);
    EXPECT_TRUE(filled) << "no CP932 converter in this C library";
    return table;
}

// The bytes carry no terminator, so the length decides; a form of length 0 gives an empty string.
std::string utf8_of(const utf8_form& form) {
    return std::string(reinterpret_cast<const char*>(form.bytes), form.length);
}

// Runs a text through a fresh converter one byte at a time, so no state passes from one text to
// the next. A lead byte still held after the last byte is released and appended, which keeps a
// text cut in mid-pair from losing it.
std::string convert_text(const std::string& text) {
    cp932_converter converter{};
    std::string converted;
    for (char byte : text) {
        unsigned char out[utf8_most_per_cp932_byte];
        std::size_t length = convert_cp932_byte(converter, iconv_table(), static_cast<unsigned char>(byte), out);
        converted.append(reinterpret_cast<const char*>(out), length);
    }
    unsigned char held[1];
    std::size_t length = release_held_cp932_lead(converter, held);
    return converted + std::string(reinterpret_cast<const char*>(held), length);
}

// The code point of a form, or -1 when it is no single well-formed sequence.
long code_point_of(const utf8_form& form) {
    const unsigned char* b = form.bytes;
    // Leads 0xC0 and 0xC1 are left out because they could only spell values below 0x80 in overlong
    // form. A one-byte form matches neither branch and gives -1.
    if (form.length == 2 && b[0] >= 0xC2 && b[0] <= 0xDF && (b[1] & 0xC0) == 0x80)
        return ((b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    // E3 81 81 gives 0x3000 | 0x40 | 0x01 = 0x3041.
    if (form.length == 3 && (b[0] & 0xF0) == 0xE0 && (b[1] & 0xC0) == 0x80 && (b[2] & 0xC0) == 0x80) {
        long point = ((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F);
        // Values below 0x800 would be overlong in three bytes, and 0xD800 to 0xDFFF are
        // surrogates, which UTF-8 doesn't allow.
        return point >= 0x800 && (point < 0xD800 || point > 0xDFFF) ? point : -1;
    }
    return -1;
}
}  // namespace

TEST(cp932_table_from_iconv, the_program_texts_read_in_utf8) {
    EXPECT_EQ(convert_text(banner_line), banner_line_utf8);
    EXPECT_EQ(convert_text(prompt_cycle), prompt_cycle_utf8);
    // Only the label differs between the two sides: the date and the count must come through
    // unchanged.
    EXPECT_EQ(convert_text(counted_between("Sun Jan 05 09:03:07 1992", 3)),
              counted_between("Sun Jan 05 09:03:07 1992", 3, result_label_utf8));
    EXPECT_EQ(convert_text(domain_report), domain_report);
}

TEST(cp932_table_from_iconv, known_characters) {
    struct row {
        const char* cp932;
        const char* utf8;
    };
    const row rows[] = {
        {"\x81\x5F", "＼"},  // the full-width backslash, not 0x5C
        {"\x81\xFC", "◯"},  // the last trail byte
        {"\x87\x40", "①"},  // NEC special characters
        {"\xFA\x40", "ⅰ"},  // IBM extensions
        {"\xEE\xEF", "ⅰ"},  // NEC-selected IBM extensions
        {"\xF0\x40", "\xEE\x80\x80"},  // user-defined area: U+E000
        {"\xA1", "｡"},
        {"\xDF", "ﾟ"},
    };
    for (const row& r : rows) EXPECT_EQ(convert_text(r.cp932), r.utf8) << r.cp932;
}

TEST(cp932_table_from_iconv, runs_of_the_code_page_map_in_order) {
    const cp932_table& table = iconv_table();
    // The last byte, 0xDF, gives 0xFF61 + 0x3E = U+FF9F.
    for (int byte = 0xA1; byte <= 0xDF; ++byte)  // half-width katakana
        EXPECT_EQ(code_point_of(cp932_single_form(table, byte)), 0xFF61 + byte - 0xA1) << byte;
    // The run starts above the gap in the trail bytes at 0x7F, so plain addition holds throughout:
    // 0xF1 gives 0x3041 + 0x52 = U+3093.
    for (int trail = 0x9F; trail <= 0xF1; ++trail)  // hiragana
        EXPECT_EQ(code_point_of(cp932_pair_form(table, 0x82, trail)), 0x3041 + trail - 0x9F) << trail;
}

TEST(cp932_table_from_iconv, bytes_without_a_character_have_no_form) {
    const cp932_table& table = iconv_table();
    for (int byte : {0x80, 0xA0, 0xFD, 0xFE, 0xFF}) EXPECT_EQ(cp932_single_form(table, byte).length, 0) << byte;
    EXPECT_EQ(cp932_pair_form(table, 0x81, 0xAD).length, 0);
    EXPECT_EQ(cp932_pair_form(table, 0x85, 0x40).length, 0);
    // A pair without a form isn't dropped or replaced: both of its bytes come out as they went in.
    EXPECT_EQ(convert_text("\x85\x40"), "\x85\x40");
}

TEST(cp932_table_from_iconv, every_form_is_one_well_formed_character) {
    const cp932_table& table = iconv_table();
    // Counts the pairs that have a form. Without it an empty table would pass, as the loop skips
    // every form of length 0.
    int pairs = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_cp932_lead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!is_cp932_trail(static_cast<unsigned char>(trail))) continue;
            const utf8_form& form = cp932_pair_form(table, lead, trail);
            if (form.length == 0) continue;
            pairs++;
            // The -1 of a malformed form fails this bound too, so one comparison covers both the
            // shape and the range.
            EXPECT_GE(code_point_of(form), 0x80) << lead << " " << trail << " " << utf8_of(form);
        }
    }
    // JIS X 0208 with the NEC and IBM rows and the user-defined area.
    EXPECT_GT(pairs, 9000);
}
