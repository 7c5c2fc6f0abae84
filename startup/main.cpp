// Process entry: the arguments are ignored, the dialogue runs once, and its
// result becomes the exit status after the streams are flushed.
#include "calc/run_calculator.h"
#include "console/text_stream.h"
#include "platform/system.h"

namespace {
constexpr int interrupted_status = 1;
}

int main() {
    sys_exit_on_interrupt(interrupted_status);
    sys_start_output();
    set_up_standard_streams();
    int status = run_calculator();
    flush_standard_streams();
    sys_finish_output();
    return status;
}
