// Characters of a text stream: the line end is CR LF on output, CR bytes are
// dropped on input and Ctrl-Z (0x1A) ends it.
#pragma once

#include "console/text_stream.h"

constexpr int end_of_input = -1;

// False when the system refused the character (or a byte of it).
bool write_char(text_stream& stream, unsigned char character);

// The next character, or end_of_input.
int read_char(text_stream& stream);

// Hands the character just read back; it is the next one read_char returns.
void unread_char(text_stream& stream);
