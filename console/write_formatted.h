// Formatted text output with two directives: "%ld" takes a std::int32_t
// (a long of the program's 32-bit arithmetic), "%s" a NUL-terminated text.
#pragma once

#include "console/text_stream.h"

// Returns the number of characters produced (a line end counts once), or -1
// when a write failed; the rest of that call's output is then dropped.
int write_formatted(text_stream& stream, const char* format, ...);
