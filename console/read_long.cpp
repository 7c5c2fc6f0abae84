#include "console/read_long.h"

#include "console/text_io.h"

namespace {
constexpr std::uint32_t max_digit_count = 65535;

// Only tab, line feed, vertical tab, form feed, carriage return and space:
// bytes 0x80..0xFF are never white space, whatever the locale.
bool is_white_space(int byte) { return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20; }

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }
}  // namespace

int read_long(std::int32_t& value) {
    int byte = read_char(standard_input);
    while (is_white_space(byte)) byte = read_char(standard_input);
    if (byte == end_of_input) return read_long_ended;

    bool negative = byte == '-';
    if (byte == '+' || byte == '-') byte = read_char(standard_input);

    // Unsigned arithmetic wraps modulo 2^32 by definition, as the reader must.
    std::uint32_t magnitude = 0;
    std::uint32_t digit_count = 0;
    while (is_digit(byte) && digit_count < max_digit_count) {
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(byte - '0');
        digit_count++;
        byte = read_char(standard_input);
    }
    if (byte != end_of_input) unread_char(standard_input);
    if (digit_count == 0) return read_long_no_number;

    if (negative) magnitude = 0u - magnitude;
    value = static_cast<std::int32_t>(magnitude);  // two's complement since C++20
    return read_long_stored;
}

void skip_refused_token() {
    for (;;) {
        int byte = read_char(standard_input);
        if (byte == end_of_input) return;
        if (is_white_space(byte)) {
            unread_char(standard_input);
            return;
        }
    }
}
