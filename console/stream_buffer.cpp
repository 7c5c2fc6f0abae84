#include "console/stream_buffer.h"

#include "platform/system.h"

void ensure_buffer(text_stream& stream) {
    if (stream.set_up) return;
    stream.set_up = true;
    stream.position = 0;
    bool wants_buffer = stream.direction == stream_direction::read ||
                        !sys_is_character_device(stream.handle);
    stream.storage = wants_buffer ? sys_allocate(stream_buffer_size) : nullptr;
    stream.size = stream.storage != nullptr ? stream_buffer_size : 0;
    stream.remaining = stream.direction == stream_direction::write ? stream.size : 0;
}

bool write_out_buffer(text_stream& stream) {
    if (stream.storage == nullptr || stream.position == 0) return true;
    std::size_t held = stream.position;
    std::size_t taken = sys_write(stream.handle, stream.storage, held);
    stream.position = 0;  // written or discarded: the block is gone either way
    stream.remaining = stream.size;
    if (taken == held) return true;
    stream.has_error = true;
    return false;
}

bool put_byte(text_stream& stream, unsigned char byte) {
    ensure_buffer(stream);
    if (stream.storage == nullptr) {
        if (sys_write(stream.handle, &byte, 1) == 1) return true;
        stream.has_error = true;
        return false;
    }
    if (stream.remaining == 0 && !write_out_buffer(stream)) return false;
    stream.storage[stream.position++] = byte;
    stream.remaining--;
    return true;
}

int take_raw_byte(text_stream& stream) {
    ensure_buffer(stream);
    if (stream.at_end) return -1;
    if (stream.remaining == 0) {
        unsigned char* target = stream.storage != nullptr ? stream.storage : &stream.single_byte;
        std::size_t room = stream.storage != nullptr ? stream.size : 1;
        long delivered = sys_read(stream.handle, target, room);
        if (delivered <= 0) {
            stream.at_end = true;
            return -1;
        }
        stream.position = 0;
        stream.remaining = static_cast<std::size_t>(delivered);
    }
    unsigned char* source = stream.storage != nullptr ? stream.storage : &stream.single_byte;
    stream.remaining--;
    return source[stream.position++];
}

void hand_back_byte(text_stream& stream) {
    // The byte just taken still sits in the buffer right before `position`.
    if (stream.position == 0) return;
    stream.position--;
    stream.remaining++;
}
