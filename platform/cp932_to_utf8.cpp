/*
 * Converts code page 932 to UTF-8 a byte at a time through the caller's table, keeping nothing
 * between calls but a pending lead byte. The next byte either completes the pair or lets the lead
 * go out alone. Once the output ends, release_held_cp932_lead has to be called, or a final lead
 * byte is lost.
 */
#include "platform/cp932_to_utf8.h"

namespace {
// Closes the gap between the two lead ranges: 0x81..0x9F become rows 0..30 and 0xE0..0xFC rows
// 31..59. Other bytes give no valid row, so callers test is_cp932_lead first.
int lead_index(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + (0x9F - 0x81 + 1); }

std::size_t copy_form(const utf8_form& form, unsigned char* out) {
    for (unsigned char i = 0; i < form.length; ++i) out[i] = form.bytes[i];
    return form.length;
}

// A byte that no held lead byte waits for.
std::size_t convert_fresh(cp932_converter& converter, const cp932_table& table, unsigned char byte,
                          unsigned char* out) {
    if (byte < 0x80) {
        out[0] = byte;
        return 1;
    }
    if (is_cp932_lead(byte)) {
        converter.holds_lead = true;
        converter.held_lead = byte;
        return 0;
    }
    const utf8_form& form = cp932_single_form(table, byte);
    if (form.length != 0) return copy_form(form, out);
    out[0] = byte;
    return 1;
}
}  // namespace

const utf8_form& cp932_single_form(const cp932_table& table, unsigned char byte) {
    return table.single_bytes[byte & 0x7F];
}

const utf8_form& cp932_pair_form(const cp932_table& table, unsigned char lead, unsigned char trail) {
    return table.pairs[lead_index(lead)][trail - 0x40];
}

utf8_form& cp932_single_form(cp932_table& table, unsigned char byte) { return table.single_bytes[byte & 0x7F]; }

utf8_form& cp932_pair_form(cp932_table& table, unsigned char lead, unsigned char trail) {
    return table.pairs[lead_index(lead)][trail - 0x40];
}

std::size_t convert_cp932_byte(cp932_converter& converter, const cp932_table& table,
                               unsigned char byte, unsigned char* out) {
    if (!converter.holds_lead) return convert_fresh(converter, table, byte, out);
    unsigned char lead = converter.held_lead;
    converter.holds_lead = false;
    if (is_cp932_trail(byte)) {
        const utf8_form& form = cp932_pair_form(table, lead, byte);
        if (form.length != 0) return copy_form(form, out);
        out[0] = lead;  // a pair with no character: both bytes as they are
        out[1] = byte;
        return 2;
    }
    out[0] = lead;
    // A byte that is no trail is 0x00..0x3F, 0x7F or 0xFD..0xFF, none of them a lead, so nothing
    // is held again: 0x81 then 0x0A gives both bytes, and the count stays within 1 + 3.
    return 1 + convert_fresh(converter, table, byte, out + 1);
}

std::size_t release_held_cp932_lead(cp932_converter& converter, unsigned char* out) {
    if (!converter.holds_lead) return 0;
    converter.holds_lead = false;
    out[0] = converter.held_lead;
    return 1;
}
