#include "console/stream_buffer.h"

#include "platform/system.h"

namespace {
bool is_buffered(const text_stream& stream) { return stream.storage != &stream.single_byte; }

// The one place where output meets the system: false, and the error mark,
// when not every byte was taken.
bool send_to_system(text_stream& stream, const unsigned char* bytes, std::size_t count) {
    if (sys_write(stream.handle, bytes, count) == count) return true;
    stream.has_error = true;
    return false;
}
}  // namespace

void ensure_buffer(text_stream& stream) {
    if (stream.storage != nullptr) return;
    bool wants_buffer = stream.direction == stream_direction::read ||
                        !sys_is_character_device(stream.handle);
    unsigned char* buffer = wants_buffer ? sys_allocate(stream_buffer_size) : nullptr;
    if (buffer != nullptr) {
        stream.storage = buffer;
        stream.storage_end = buffer + stream_buffer_size;
    } else {
        // Unbuffered: input reads one byte a request into `single_byte`;
        // output has no room, so every byte goes to the system at once.
        stream.storage = &stream.single_byte;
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
    if (stream.read_position == stream.read_end) {
        std::size_t room = static_cast<std::size_t>(stream.storage_end - stream.storage);
        long delivered = sys_read(stream.handle, stream.storage, room);
        if (delivered <= 0) {
            stream.at_end = true;
            return -1;
        }
        stream.read_position = stream.storage;
        stream.read_end = stream.storage + delivered;
    }
    return *stream.read_position++;
}

void hand_back_byte(text_stream& stream) {
    // The byte just taken still sits in the storage right before the position.
    if (stream.read_position != stream.storage) stream.read_position--;
}

std::size_t unread_byte_count(const text_stream& stream) {
    return static_cast<std::size_t>(stream.read_end - stream.read_position);
}

void release_buffer(text_stream& stream) {
    if (stream.storage != nullptr && is_buffered(stream)) sys_release(stream.storage);
    stream.storage = stream.storage_end = nullptr;
    stream.read_position = stream.read_end = nullptr;
    stream.write_position = stream.write_end = nullptr;
}
