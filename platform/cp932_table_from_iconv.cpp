#include "platform/cp932_table_from_iconv.h"

#include <iconv.h>

#include <cstring>

namespace {
// How many bytes the UTF-8 sequence that starts with `first` has, up to 3;
// 0 for a byte that starts none of those.
std::size_t utf8_sequence_length(char first) {
    unsigned char byte = static_cast<unsigned char>(first);
    if (byte < 0x80) return 1;
    if (byte >= 0xC2 && byte <= 0xDF) return 2;
    if (byte >= 0xE0 && byte <= 0xEF) return 3;
    return 0;
}

// The UTF-8 of `size` bytes that make exactly one character, or length 0
// when the converter refuses them or they make more than one.
utf8_form convert_one(iconv_t converter, const unsigned char* bytes, std::size_t size) {
    char in_bytes[2] = {static_cast<char>(bytes[0]), size > 1 ? static_cast<char>(bytes[1]) : '\0'};
    char out_bytes[8];
    char* in = in_bytes;
    char* out = out_bytes;
    std::size_t in_left = size;
    std::size_t out_left = sizeof out_bytes;
    (void)iconv(converter, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state
    utf8_form form{};
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1)) return form;
    std::size_t length = sizeof out_bytes - out_left;
    // Exactly one character of the Basic Multilingual Plane: bytes that came
    // out as two characters are no character of this code page.
    if (in_left != 0 || length == 0 || length != utf8_sequence_length(out_bytes[0])) return form;
    form.length = static_cast<unsigned char>(length);
    for (std::size_t i = 0; i < length; ++i) form.bytes[i] = static_cast<unsigned char>(out_bytes[i]);
    return form;
}
}  // namespace

bool fill_cp932_table_from_iconv(cp932_table& table) {
    std::memset(&table, 0, sizeof table);
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return false;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        unsigned char single = static_cast<unsigned char>(byte);
        if (!is_cp932_lead(single)) cp932_single_form(table, single) = convert_one(converter, &single, 1);
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!is_cp932_lead(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            unsigned char pair[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            if (!is_cp932_trail(pair[1])) continue;
            cp932_pair_form(table, pair[0], pair[1]) = convert_one(converter, pair, 2);
        }
    }
    iconv_close(converter);
    return true;
}
