/*
 * Translates between characters and the raw bytes of the stream buffer; with translates_text off,
 * bytes pass unchanged both ways.
 */
#include "console/text_io.h"

#include "console/stream_buffer.h"

namespace {
constexpr unsigned char carriage_return = 0x0D;
constexpr unsigned char line_feed = 0x0A;
constexpr int control_z = 0x1A;
}  // namespace

bool write_char(text_stream& stream, unsigned char character) {
    if (stream.translates_text && character == line_feed &&
        !put_byte(stream, carriage_return)) {
        return false;
    }
    return put_byte(stream, character);
}

int read_char(text_stream& stream) {
    for (;;) {
        int byte = take_raw_byte(stream);
        if (!stream.translates_text) return byte;
        if (byte == carriage_return) continue;
        if (byte == control_z) {
            // take_raw_byte tests this mark before it looks at the buffer, so later reads end too.
            stream.at_end = true;  // neither it nor anything after it is delivered
            return end_of_input;
        }
        return byte;
    }
}

// One raw byte back suffices: dropped CRs lie before the character just delivered.
void unread_char(text_stream& stream) { hand_back_byte(stream); }
