// Process entry: the arguments are ignored, the dialogue runs once, and its
// result becomes the exit status after the streams are flushed, unless
// output was lost on the way.
#include "calc/run_calculator.h"
#include "console/text_stream.h"
#include "platform/system.h"

namespace {
constexpr int interrupted_status = 1;
// EX_IOERR of sysexits.h: the dialogue went on to its end without a word,
// but a caller must not take a lost table for a whole one.
constexpr int output_lost_status = 74;
}  // namespace

int main() {
    sys_exit_on_interrupt(interrupted_status);
    sys_start_output();
    set_up_standard_streams();
    int status = run_calculator();
    flush_standard_streams();
    bool held_bytes_written = sys_finish_output();
    if (standard_output_was_refused() || !held_bytes_written) status = output_lost_status;
    return status;
}
