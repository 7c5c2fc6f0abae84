/*
 * Finds the encoding of input from its first bytes and reduces UTF-16 to one byte per code unit.
 * The encoding settled by read_byte_order_mark selects the byte order in narrow_utf16_units, which
 * expects bytes that start after the mark. Neither keeps state between calls.
 */
#include "console/input_encoding.h"

namespace {
struct byte_order_mark {
    unsigned char bytes[longest_byte_order_mark];
    std::size_t length;
    input_encoding encoding;
};

constexpr byte_order_mark marks[] = {
    {{0xEF, 0xBB, 0xBF}, 3, input_encoding::bytes},
    {{0xFF, 0xFE}, 2, input_encoding::utf16_little_endian},
    {{0xFE, 0xFF}, 2, input_encoding::utf16_big_endian},
};

// How many of the mark's bytes `bytes` begins with, up to `count`.
std::size_t matched_length(const byte_order_mark& mark, const unsigned char* bytes, std::size_t count) {
    std::size_t matched = 0;
    while (matched < mark.length && matched < count && bytes[matched] == mark.bytes[matched]) matched++;
    return matched;
}
}  // namespace

std::size_t read_byte_order_mark(const unsigned char* bytes, std::size_t count, bool complete,
                                 input_encoding& encoding) {
    for (const byte_order_mark& mark : marks) {
        std::size_t matched = matched_length(mark, bytes, count);
        if (matched == mark.length) {
            encoding = mark.encoding;
            return mark.length;
        }
        // The single byte FF matches none of EF BB BF but all it can of FF FE, so the decision
        // waits for more.
        if (matched == count && !complete) return 0;  // too short to tell
    }
    encoding = input_encoding::bytes;
    return 0;
}

std::size_t narrow_utf16_units(unsigned char* bytes, std::size_t count, input_encoding encoding) {
    bool little_endian = encoding == input_encoding::utf16_little_endian;
    std::size_t units = count / 2;
    for (std::size_t unit = 0; unit < units; ++unit) {
        unsigned low = bytes[2 * unit + (little_endian ? 0 : 1)];
        unsigned high = bytes[2 * unit + (little_endian ? 1 : 0)];
        // In place works because both halves are read before the store, and unit never passes 2 *
        // unit. Little-endian 31 00 becomes 31; 42 30 becomes unit_beyond_ascii.
        bytes[unit] = high == 0 && low < 0x80 ? static_cast<unsigned char>(low) : unit_beyond_ascii;
    }
    return units;
}
