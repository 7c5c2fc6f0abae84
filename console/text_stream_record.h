// The record of one text stream. One record holds a stream's whole state:
// where its storage starts and ends, and how far it has been read or
// written; every routine around it is a few comparisons of those positions.
#pragma once

#include <cstddef>

#include "console/input_encoding.h"
#include "platform/system.h"

constexpr std::size_t stream_buffer_size = sys_stream_block;

enum class stream_direction { read, write };

struct text_stream {
    int handle;
    stream_direction direction;
    bool translates_text;  // "\n" out as CR LF; CR dropped and Ctrl-Z ends input

    // The storage is taken at the first use; nullptr until then. Unbuffered,
    // it is `unbuffered_storage`: one byte of room for input (the start of
    // input may need a whole byte-order mark), none for output.
    unsigned char* storage;
    unsigned char* storage_end;
    unsigned char unbuffered_storage[longest_byte_order_mark];

    // Input: the next byte to deliver, and the end of the bytes delivered
    // by the system. Output: where the next byte goes, and the end of room.
    unsigned char* read_position;
    unsigned char* read_end;
    unsigned char* write_position;
    unsigned char* write_end;

    // Output to a character device (a console): the buffer holds one call of
    // write_formatted, which goes to the system at the call's end.
    bool writes_each_call;

    // Input: decided by the first bytes; a UTF-16 unit whose second byte has
    // not come yet waits in `held_unit_half`.
    input_encoding encoding;
    bool holds_unit_half;
    unsigned char held_unit_half;
    bool system_ended;  // the system has reported the end; what is stored still counts

    bool at_end;     // input has ended; never cleared
    bool has_error;  // a write failed; never cleared, later writes still try
};
