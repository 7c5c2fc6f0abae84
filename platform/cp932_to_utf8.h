// Code page 932 (Shift-JIS) text as UTF-8, for a terminal that shows UTF-8.
// The converter is a lead-byte state machine over a lookup table; the table
// itself comes from the platform (see cp932_table_from_iconv.h on POSIX).
#pragma once

#include <cstddef>

// Code page 932's layout: a lead byte 0x81..0x9F or 0xE0..0xFC starts a pair,
// and its trail byte is 0x40..0x7E or 0x80..0xFC. Every other byte stands alone.
constexpr int cp932_lead_count = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);  // 60
constexpr int cp932_trail_count = 0xFC - 0x40 + 1;  // 189, with the unused 0x7F

constexpr bool is_cp932_lead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
constexpr bool is_cp932_trail(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
}

// One character's UTF-8 bytes. Code page 932 maps into the Basic
// Multilingual Plane, so three bytes suffice; length 0: no character.
struct utf8_form {
    unsigned char length;
    unsigned char bytes[3];
};

// The UTF-8 of every byte 0x80..0xFF that stands alone and of every pair.
// Bytes below 0x80 are not looked up: they pass unchanged. 45 KiB.
struct cp932_table {
    utf8_form single_bytes[0x80];
    utf8_form pairs[cp932_lead_count][cp932_trail_count];
};

const utf8_form& cp932_single_form(const cp932_table& table, unsigned char byte);
const utf8_form& cp932_pair_form(const cp932_table& table, unsigned char lead, unsigned char trail);
utf8_form& cp932_single_form(cp932_table& table, unsigned char byte);
utf8_form& cp932_pair_form(cp932_table& table, unsigned char lead, unsigned char trail);

// What one output handle has seen: a lead byte waits here for its trail byte.
struct cp932_converter {
    bool holds_lead;
    unsigned char held_lead;
};

// The most bytes that one input byte can produce: a held lead byte that
// turns out to stand alone, then a single byte's three-byte form.
constexpr std::size_t utf8_most_per_cp932_byte = 4;

// Converts one byte, writing what it completes to `out` (room for
// utf8_most_per_cp932_byte) and returning how many bytes that is. A lead byte
// is held and gives 0. A byte or pair with no character passes unchanged; a
// held lead byte before a byte that cannot be its trail passes unchanged, and
// that byte is converted afresh.
std::size_t convert_cp932_byte(cp932_converter& converter, const cp932_table& table,
                               unsigned char byte, unsigned char* out);

// At the end of the output: the held lead byte, if any, as it is.
std::size_t release_held_cp932_lead(cp932_converter& converter, unsigned char* out);
