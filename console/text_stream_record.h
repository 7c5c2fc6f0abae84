// The record of one text stream. One record holds a stream's whole state:
// where its storage starts and ends, and how far it has been read or
// written; every routine around it is a few comparisons of those positions.
#pragma once

#include <cstddef>

constexpr std::size_t stream_buffer_size = 1024;

enum class stream_direction { read, write };

struct text_stream {
    int handle;
    stream_direction direction;
    bool translates_text;  // "\n" out as CR LF; CR dropped and Ctrl-Z ends input

    // The storage is taken at the first use; nullptr until then. Unbuffered,
    // it is `single_byte`: one byte of room for input, none for output.
    unsigned char* storage;
    unsigned char* storage_end;
    unsigned char single_byte;

    // Input: the next byte to deliver, and the end of the bytes delivered
    // by the system. Output: where the next byte goes, and the end of room.
    unsigned char* read_position;
    unsigned char* read_end;
    unsigned char* write_position;
    unsigned char* write_end;

    bool at_end;     // input has ended; never cleared
    bool has_error;  // a write failed; never cleared, later writes still try
};
