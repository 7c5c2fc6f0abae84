// CLASSNO_ASSERT(condition): a precondition or invariant of the count's
// arithmetic. Checked in the sanitized build (CLASSNO_CHECK_PRECONDITIONS),
// where a failure names the condition on standard error and aborts; compiled
// out elsewhere, so that the count pays nothing for it.
#pragma once

#if defined(CLASSNO_CHECK_PRECONDITIONS)
[[noreturn]] void report_failed_precondition(const char* condition, const char* file, int line);
#define CLASSNO_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : report_failed_precondition(#condition, __FILE__, __LINE__))
#else
#define CLASSNO_ASSERT(condition) static_cast<void>(0)
#endif
