#include "console/text_stream.h"

#include "console/stream_buffer.h"
#include "platform/system.h"

namespace {
constexpr text_stream fresh_stream(int handle, stream_direction direction) {
    text_stream stream{};
    stream.handle = handle;
    stream.direction = direction;
    stream.translates_text = true;
    return stream;
}
}  // namespace

// Constant-initialized, so that the records are sound even before set-up.
constinit text_stream standard_input = fresh_stream(0, stream_direction::read);
constinit text_stream standard_output = fresh_stream(1, stream_direction::write);
constinit text_stream standard_error = fresh_stream(2, stream_direction::write);

void set_up_standard_streams() {
    release_buffer(standard_input);
    release_buffer(standard_output);
    release_buffer(standard_error);
    standard_input = fresh_stream(0, stream_direction::read);
    standard_output = fresh_stream(1, stream_direction::write);
    standard_error = fresh_stream(2, stream_direction::write);
}

void flush_standard_streams() {
    // Bytes read ahead but not consumed go back, so that a file given as
    // input is left just after the last byte the program took.
    if (standard_input.storage != nullptr) sys_move_back(standard_input.handle, unread_byte_count(standard_input));
    write_out_buffer(standard_output);
    write_out_buffer(standard_error);
    release_buffer(standard_input);
    release_buffer(standard_output);
    release_buffer(standard_error);
}

bool standard_output_was_refused() { return standard_output.has_error || standard_error.has_error; }
