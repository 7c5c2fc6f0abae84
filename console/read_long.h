// The decimal number reader of standard input.
#pragma once

#include <cstdint>

constexpr int read_long_stored = 1;
constexpr int read_long_no_number = 0;
constexpr int read_long_ended = -1;

// Skips white space, takes an optional sign and up to 65,535 digits, and
// stores the value modulo 2^32 into `value`. The byte that ended the number
// stays the next byte of standard input. Returns read_long_stored, or
// read_long_no_number / read_long_ended with `value` untouched.
int read_long(std::int32_t& value);

// Discards the rest of a token the reader refused: the bytes up to the next
// white-space byte (which stays unread) or the end of input.
void skip_refused_token();
