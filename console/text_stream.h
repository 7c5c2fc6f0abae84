// The three standard text streams. One record holds a stream's whole state;
// the routines around it are small free functions.
#pragma once

#include <cstddef>

constexpr std::size_t stream_buffer_size = 1024;

enum class stream_direction { read, write };

struct text_stream {
    int handle;
    stream_direction direction;
    bool translates_text;  // "\n" out as CR LF; CR dropped and Ctrl-Z ends input

    // The buffer is taken at the first use. `storage` stays nullptr while
    // unbuffered; `single_byte` then serves input as a one-byte buffer.
    bool set_up;
    unsigned char* storage;
    std::size_t size;       // 0 while unbuffered
    std::size_t position;   // input: next byte to deliver; output: bytes held
    std::size_t remaining;  // input: bytes still to deliver; output: room left
    unsigned char single_byte;

    bool at_end;     // input has ended; never cleared
    bool has_error;  // a write failed; never cleared, later writes still try
};

extern text_stream standard_input;
extern text_stream standard_output;
extern text_stream standard_error;

// Puts the three records into their starting state; buffers come later.
void set_up_standard_streams();

// The normal end: hands unread input back to handle 0, writes out what the
// output buffers hold, and gives the buffers back.
void flush_standard_streams();
