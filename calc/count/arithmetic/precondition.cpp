#include "calc/count/arithmetic/precondition.h"

#if defined(CLASSNO_CHECK_PRECONDITIONS)
#include <cstdio>
#include <cstdlib>

// Straight to the C library's standard error, past the program's streams
// (which a test may have replaced by a fake): a developer's diagnostic, in
// the sanitized build only.
void report_failed_precondition(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: precondition failed: %s\n", file, line, condition);
    std::abort();
}
#endif
