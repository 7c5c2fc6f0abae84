/*
 * With CLASSNO_CHECK_PRECONDITIONS defined, prints the failed condition with its place in the
 * source and ends the program.
 */
#include "calc/count/precondition.h"

#if defined(CLASSNO_CHECK_PRECONDITIONS)
#include <cstdint>
#include <cstdlib>

#include "console/stream_buffer.h"
#include "console/write_formatted.h"

void report_failed_precondition(const char* condition, const char* file, int line) {
    write_formatted(standard_error, "%s:%ld: precondition failed: %s\n", file, static_cast<std::int32_t>(line),
                    condition);
    // abort() runs no exit handlers, so the message must go out first.
    write_out_buffer(standard_error);
    std::abort();
}
#endif
