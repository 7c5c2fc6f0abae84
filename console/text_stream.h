// The three standard text streams, records of text_stream_record.h.
#pragma once

#include "console/text_stream_record.h"

extern text_stream standard_input;
extern text_stream standard_output;
extern text_stream standard_error;

// Puts the three records into their starting state; buffers come later.
void set_up_standard_streams();

// The normal end: hands unread input back to handle 0, writes out what the
// output buffers hold, and gives the buffers back.
void flush_standard_streams();

// True when the system refused a write to standard output or standard error
// (or took it short) at any time since the set-up: output was lost.
bool standard_output_was_refused();
