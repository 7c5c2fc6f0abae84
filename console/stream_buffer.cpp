#include "console/stream_buffer.h"

#include "platform/system.h"

namespace {
bool is_buffered(const text_stream& stream) { return stream.storage != stream.unbuffered_storage; }

// The one place where output meets the system: false, and the error mark,
// when not every byte was taken.
bool send_to_system(text_stream& stream, const unsigned char* bytes, std::size_t count) {
    if (sys_write(stream.handle, bytes, count) == count) return true;
    stream.has_error = true;
    return false;
}

// The one place where input meets the system: the count delivered, 0 once
// the system has reported the end (or failed, which counts as the end).
std::size_t ask_system(text_stream& stream, unsigned char* at, std::size_t room) {
    if (stream.system_ended) return 0;
    long delivered = sys_read(stream.handle, at, room);
    if (delivered > 0) return static_cast<std::size_t>(delivered);
    stream.system_ended = true;
    return 0;
}

// The first bytes of input decide its encoding: while they could still be
// the start of a byte-order mark, the bytes missing are asked for. Returns
// the mark's length.
std::size_t read_start_of_input(text_stream& stream, std::size_t& count) {
    for (;;) {
        std::size_t mark = read_byte_order_mark(stream.storage, count, stream.system_ended, stream.encoding);
        if (stream.encoding != input_encoding::undecided) return mark;
        count += ask_system(stream, stream.storage + count, longest_byte_order_mark - count);
    }
}

// Unbuffered, a held half and the byte read after it both fit in the storage.
static_assert(sizeof(text_stream::unbuffered_storage) >= 2, "room for a held half and one byte");

// Refills the storage with one request (the first may take a few more, for
// the mark). UTF-16 units become bytes in place, and an odd last byte waits
// for its second half at the start of the next refill.
void refill(text_stream& stream) {
    unsigned char* start = stream.storage;
    if (stream.holds_unit_half) *start++ = stream.held_unit_half;
    stream.holds_unit_half = false;
    std::size_t room = start < stream.storage_end ? static_cast<std::size_t>(stream.storage_end - start) : 1;
    std::size_t count = static_cast<std::size_t>(start - stream.storage) + ask_system(stream, start, room);
    std::size_t mark = 0;
    if (stream.encoding == input_encoding::undecided && count > 0) mark = read_start_of_input(stream, count);
    stream.read_position = stream.read_end = stream.storage + mark;
    if (stream.encoding == input_encoding::bytes || count == 0) {
        stream.read_end = stream.storage + count;
        return;
    }
    std::size_t made = narrow_utf16_units(stream.read_position, count - mark, stream.encoding);
    stream.read_end = stream.read_position + made;
    stream.holds_unit_half = (count - mark) % 2 == 1;
    if (stream.holds_unit_half) stream.held_unit_half = stream.storage[count - 1];
}

bool is_utf16(const text_stream& stream) {
    return stream.encoding == input_encoding::utf16_little_endian ||
           stream.encoding == input_encoding::utf16_big_endian;
}
}  // namespace

void ensure_buffer(text_stream& stream) {
    if (stream.storage != nullptr) return;
    // Output to a character device gets a buffer too, to gather each call.
    stream.writes_each_call = stream.direction == stream_direction::write && sys_is_character_device(stream.handle);
    unsigned char* buffer = sys_allocate(stream_buffer_size);
    if (buffer != nullptr) {
        stream.storage = buffer;
        stream.storage_end = buffer + stream_buffer_size;
    } else {
        // Unbuffered: input reads one byte a request; output has no room, so
        // every byte goes to the system at once.
        stream.storage = stream.unbuffered_storage;
        stream.storage_end = stream.direction == stream_direction::read ? stream.storage + 1 : stream.storage;
    }
    stream.read_position = stream.read_end = stream.storage;
    stream.write_position = stream.storage;
    stream.write_end = stream.direction == stream_direction::write ? stream.storage_end : stream.storage;
}

bool write_out_buffer(text_stream& stream) {
    if (stream.storage == nullptr || stream.write_position == stream.storage) return true;
    std::size_t held = static_cast<std::size_t>(stream.write_position - stream.storage);
    stream.write_position = stream.storage;  // written or discarded: the block is gone either way
    return send_to_system(stream, stream.storage, held);
}

bool end_call(text_stream& stream) { return !stream.writes_each_call || write_out_buffer(stream); }

bool put_byte(text_stream& stream, unsigned char byte) {
    ensure_buffer(stream);
    if (stream.write_position == stream.write_end) {
        if (!is_buffered(stream)) return send_to_system(stream, &byte, 1);
        if (!write_out_buffer(stream)) return false;
    }
    *stream.write_position++ = byte;
    return true;
}

int take_raw_byte(text_stream& stream) {
    ensure_buffer(stream);
    if (stream.at_end) return -1;  // whatever the storage still holds stays undelivered
    while (stream.read_position == stream.read_end) {
        if (stream.system_ended) {
            stream.at_end = true;  // a half unit left over is no character
            return -1;
        }
        refill(stream);
    }
    return *stream.read_position++;
}

void hand_back_byte(text_stream& stream) {
    // The byte just taken still sits in the storage right before the position.
    if (stream.read_position != stream.storage) stream.read_position--;
}

std::size_t unread_byte_count(const text_stream& stream) {
    std::size_t unread = static_cast<std::size_t>(stream.read_end - stream.read_position);
    if (!is_utf16(stream)) return unread;
    return 2 * unread + (stream.holds_unit_half ? 1 : 0);  // as the system delivered them
}

void release_buffer(text_stream& stream) {
    if (stream.storage != nullptr && is_buffered(stream)) sys_release(stream.storage);
    stream.storage = stream.storage_end = nullptr;
    stream.read_position = stream.read_end = nullptr;
    stream.write_position = stream.write_end = nullptr;
}
