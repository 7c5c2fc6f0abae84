// The number reader and the input stream over arbitrary bytes, delivered in
// arbitrary chunk sizes, against a plain model of the reader's rules (and
// of the byte-order marks at the start).
//
// The first byte sets the delivery: its low 7 bits the most bytes a read
// request gets (0: as many as asked), its high bit refuses the buffer's
// memory. The rest is the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/read_long.h"
#include "console/stream_buffer.h"
#include "console/text_stream.h"
#include "platform/fake_system.h"

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}

bool is_white_space(int c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

// The reader's rules over the input as a whole: CR bytes dropped, Ctrl-Z or
// the end of the bytes ends it. `consumed` counts the characters taken;
// `input` holds them as the reader sees them (see model_of).
struct reader_model {
    std::string input;
    std::size_t consumed = 0;
    bool ended = false;
    std::size_t mark_length = 0;   // the byte-order mark before the characters
    std::size_t character_bytes = 1;  // 2 in UTF-16

    // The raw bytes taken: the mark and each character's bytes.
    std::size_t raw_consumed() const { return mark_length + character_bytes * consumed; }

    // The next character without taking it; -1 at the end. CR bytes before
    // it count as taken, as the stream drops them on the way.
    int peek() {
        while (consumed < input.size() && input[consumed] == '\r') consumed++;
        if (consumed == input.size()) return -1;
        if (static_cast<unsigned char>(input[consumed]) == 0x1A) return -1;
        return static_cast<unsigned char>(input[consumed]);
    }
    // Takes the character peek() gave; at the end, takes the Ctrl-Z.
    void take() { consumed++; }
    void end() {
        if (!ended && consumed < input.size()) consumed++;  // the Ctrl-Z itself
        ended = true;
    }

    int read_long(std::int32_t& value) {
        if (ended) return -1;
        int c = peek();
        while (c != -1 && is_white_space(c)) {
            take();
            c = peek();
        }
        if (c == -1) {
            end();
            return -1;
        }
        bool negative = c == '-';
        if (c == '+' || c == '-') {
            take();
            c = peek();
        }
        std::uint32_t magnitude = 0;
        std::uint32_t digits = 0;
        while (c >= '0' && c <= '9' && digits < 65535) {
            magnitude = magnitude * 10u + static_cast<std::uint32_t>(c - '0');
            digits++;
            take();
            c = peek();
        }
        if (c == -1) end();
        if (digits == 0) return 0;
        value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
        return 1;
    }

    void skip_refused_token() {
        if (ended) return;
        int c = peek();
        while (c != -1 && !is_white_space(c)) {
            take();
            c = peek();
        }
        if (c == -1) end();
    }
};

bool starts_with(const std::string& text, const char* start, std::size_t length) {
    return text.size() >= length && text.compare(0, length, start, length) == 0;
}

// Input as its start tells: a UTF-8 mark dropped; after a UTF-16 mark every
// two bytes one character, its own byte below 128 and 0x80 above (an odd
// last byte is none).
reader_model model_of(const std::string& raw) {
    reader_model model;
    if (starts_with(raw, "\xEF\xBB\xBF", 3)) {
        model.mark_length = 3;
        model.input = raw.substr(3);
        return model;
    }
    bool little = starts_with(raw, "\xFF\xFE", 2);
    if (!little && !starts_with(raw, "\xFE\xFF", 2)) {
        model.input = raw;
        return model;
    }
    model.mark_length = 2;
    model.character_bytes = 2;
    for (std::size_t at = 2; at + 1 < raw.size(); at += 2) {
        unsigned first = static_cast<unsigned char>(raw[at]), second = static_cast<unsigned char>(raw[at + 1]);
        unsigned unit = little ? first | second << 8 : first << 8 | second;
        model.input += static_cast<char>(unit < 0x80 ? unit : 0x80);
    }
    return model;
}

std::size_t consumed_by_stream() {
    return fake_system().input_offset - unread_byte_count(standard_input);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    reset_fake_system();
    set_up_standard_streams();
    fake_system_state& system = fake_system();
    system.input_chunk = data[0] & 0x7F;
    system.memory_refused = (data[0] & 0x80) != 0;
    system.input.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    reader_model model = model_of(system.input);
    // Every number or refused token takes at least one byte, every refused
    // sign before white space at most one more call: the end must come.
    const std::size_t most_calls = 2 * size + 4;
    int ended_calls = 0;
    for (std::size_t call = 0; ended_calls < 3; ++call) {
        require(call < most_calls);
        std::int32_t value = 0x5A5A5A5A, model_value = 0x5A5A5A5A;
        int status = read_long(value);
        int expected = model.read_long(model_value);
        require(status == 1 || status == 0 || status == -1);
        require(ended_calls == 0 || status == -1);  // after -1, always -1
        require(status == expected);
        require(value == model_value);
        require(consumed_by_stream() == model.raw_consumed());
        if (status == -1) ended_calls++;
        if (status == 0) {
            // What the dialogue does with a refused token.
            skip_refused_token();
            model.skip_refused_token();
            require(consumed_by_stream() == model.raw_consumed());
        }
    }
    flush_standard_streams();
    // Handed back at the end: exactly the bytes not consumed.
    require(system.input_offset - system.moved_back == model.raw_consumed());
    return 0;
}
