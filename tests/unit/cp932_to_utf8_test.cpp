// The code page 932 to UTF-8 converter over a small table that holds the
// characters of the program's texts and one half-width katakana.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp932_to_utf8.h"
#include "tests/dialogue_texts.h"

namespace {
struct table_entry {
    const char* cp932;
    const char* utf8;
};

// From code page 932's own mapping: 虚二次体の類数計算 and ｱ.
constexpr table_entry known_characters[] = {
    {"\x8B\x95", "虚"}, {"\x93\xF1", "二"}, {"\x8E\x9F", "次"}, {"\x91\xCC", "体"}, {"\x82\xCC", "の"},
    {"\x97\xDE", "類"}, {"\x90\x94", "数"}, {"\x8C\x76", "計"}, {"\x8E\x5A", "算"}, {"\xB1", "ｱ"},
};

utf8_form form_of(const std::string& utf8) {
    utf8_form form{};
    form.length = static_cast<unsigned char>(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) form.bytes[i] = static_cast<unsigned char>(utf8[i]);
    return form;
}

const cp932_table& small_table() {
    static cp932_table table{};  // static: 45 KiB
    static bool filled = false;
    if (!filled) {
        for (const table_entry& entry : known_characters) {
            std::string bytes = entry.cp932;
            unsigned char first = static_cast<unsigned char>(bytes[0]);
            if (bytes.size() == 1) {
                cp932_single_form(table, first) = form_of(entry.utf8);
            } else {
                cp932_pair_form(table, first, static_cast<unsigned char>(bytes[1])) = form_of(entry.utf8);
            }
        }
        filled = true;
    }
    return table;
}

// What one request of one byte produces.
std::string convert_byte(cp932_converter& converter, char byte) {
    unsigned char out[utf8_most_per_cp932_byte];
    std::size_t length = convert_cp932_byte(converter, small_table(), static_cast<unsigned char>(byte), out);
    EXPECT_LE(length, utf8_most_per_cp932_byte);
    return std::string(reinterpret_cast<const char*>(out), length);
}

// A whole text, one byte a request as on an unbuffered terminal, then the end.
std::string convert_text(const std::string& text) {
    cp932_converter converter{};
    std::string converted;
    for (char byte : text) converted += convert_byte(converter, byte);
    unsigned char held[1];
    std::size_t length = release_held_cp932_lead(converter, held);
    return converted + std::string(reinterpret_cast<const char*>(held), length);
}

struct conversion_case {
    const char* name;
    std::string cp932;
    std::string utf8;
};

class cp932_text_test : public testing::TestWithParam<conversion_case> {};

TEST_P(cp932_text_test, converts_as_expected) {
    EXPECT_EQ(convert_text(GetParam().cp932), GetParam().utf8) << GetParam().name;
}

std::string every_ascii_byte() {
    std::string bytes;
    for (int byte = 0; byte < 0x80; ++byte) bytes += static_cast<char>(byte);
    return bytes;
}

const std::string a_stamp = "Sun Jan 05 09:03:07 1992";

INSTANTIATE_TEST_SUITE_P(
    texts, cp932_text_test,
    testing::Values(
        // Every text the program writes.
        conversion_case{"banner", banner_line, banner_line_utf8},
        conversion_case{"prompt_cycle", prompt_cycle, prompt_cycle_utf8},
        conversion_case{"result_line", result_label + "3\r\n", result_label_utf8 + "3\r\n"},
        conversion_case{"one_count", counted_between(a_stamp, 3), counted_between(a_stamp, 3, result_label_utf8)},
        conversion_case{"negative_result", result_label + "0\r\n \r\n", result_label_utf8 + "0\r\n \r\n"},
        conversion_case{"domain_report", domain_report, domain_report},
        // Bytes below 0x80, 0x5C and 0x7E among them, pass as they are.
        conversion_case{"every_ascii_byte", every_ascii_byte(), every_ascii_byte()},
        // A single byte with a character, and single bytes without one.
        conversion_case{"half_width_katakana", "\xB1", "ｱ"},
        conversion_case{"single_bytes_without_character", "\x80\xA0\xFD\xFE\xFF", "\x80\xA0\xFD\xFE\xFF"},
        // A pair in range with no character: both bytes as they are, even
        // when the second alone would be a character.
        conversion_case{"pair_without_character", "\x85\x40", "\x85\x40"},
        conversion_case{"pair_without_character_ending_in_a_single", "\x85\xB1", "\x85\xB1"},
        // A lead byte before a byte that cannot be its trail passes alone,
        // and that byte is taken afresh.
        conversion_case{"lead_before_line_end", "\x97\r\n", "\x97\r\n"},
        conversion_case{"lead_before_0x7F", "\x97\x7F", "\x97\x7F"},
        conversion_case{"lead_before_0x3F", "\x97?", "\x97?"},
        conversion_case{"lead_before_0xFD", "\x97\xFD", "\x97\xFD"},
        conversion_case{"lead_before_nul", std::string("\x97\0A", 3), std::string("\x97\0A", 3)},
        // Truncated: a lead byte at the end is written as it is.
        conversion_case{"lead_at_the_end", "A\x97", "A\x97"},
        conversion_case{"character_then_lead_at_the_end", "\x97\xDE\x90", "類\x90"}),
    [](const testing::TestParamInfo<conversion_case>& info) { return std::string(info.param.name); });
}  // namespace

TEST(cp932_to_utf8, lead_byte_split_from_its_trail_across_two_requests) {
    cp932_converter converter{};
    EXPECT_EQ(convert_byte(converter, '\x97'), "");  // taken and held
    EXPECT_TRUE(converter.holds_lead);
    EXPECT_EQ(convert_byte(converter, '\xDE'), "類");
    EXPECT_FALSE(converter.holds_lead);
    EXPECT_EQ(convert_byte(converter, ' '), " ");
}

TEST(cp932_to_utf8, each_handle_holds_its_own_lead_byte) {
    // Standard output and standard error interleave one byte at a time.
    cp932_converter output{}, error{};
    EXPECT_EQ(convert_byte(output, '\x97'), "");
    EXPECT_EQ(convert_byte(error, 's'), "s");
    EXPECT_EQ(convert_byte(error, '\x90'), "");
    EXPECT_EQ(convert_byte(output, '\xDE'), "類");
    EXPECT_EQ(convert_byte(error, '\x94'), "数");
}

TEST(cp932_to_utf8, release_writes_nothing_when_nothing_is_held) {
    cp932_converter converter{};
    unsigned char out[1];
    EXPECT_EQ(release_held_cp932_lead(converter, out), 0u);
    EXPECT_EQ(convert_byte(converter, '\x8B'), "");
    EXPECT_EQ(release_held_cp932_lead(converter, out), 1u);
    EXPECT_EQ(out[0], 0x8B);
    EXPECT_EQ(release_held_cp932_lead(converter, out), 0u);
}
