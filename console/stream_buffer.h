// Byte-level access to a text_stream: the buffer and its exchanges with the
// system layer. Text translation happens one level up.
#pragma once

#include "console/text_stream_record.h"

// Takes the stream's buffer at its first use. Output to a character device
// uses it for one call at a time (see end_call). No memory: unbuffered.
void ensure_buffer(text_stream& stream);

// Gives the buffer back; the next use takes one again.
void release_buffer(text_stream& stream);

// Output: one byte into the buffer (writing out a full block first) or
// straight to the system. False when the system refused it.
bool put_byte(text_stream& stream, unsigned char byte);

// Output: writes what the buffer holds in one request. A block that is not
// taken whole is discarded and marks the error. False on failure.
bool write_out_buffer(text_stream& stream);

// Output: the end of one call of write_formatted. A stream that writes each
// call (a console) sends what the call left in the buffer in one request;
// false when the system refused it. Other streams keep their blocks.
bool end_call(text_stream& stream);

// Input: the next byte as the input's encoding gives it (input_encoding.h;
// a byte-order mark is never delivered), refilling from the system as
// needed; -1 once input has ended (a failed or empty read sets the end mark).
int take_raw_byte(text_stream& stream);

// Input: hands the byte just taken back, so that the next take returns it.
void hand_back_byte(text_stream& stream);

// Input: how many bytes were read ahead from the system and not yet taken,
// counted as the system delivered them (two a UTF-16 unit).
std::size_t unread_byte_count(const text_stream& stream);
