// The program with the heap refused from its N-th request on, N = 0, 1, ...
// up to every request it makes: the streams then work unbuffered, the count
// needs no memory, and every count comes out right with status 0.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/e2e_helpers.h"

namespace {
// Both top-of-range shapes, a small D and a negative one (reports on
// standard error, then the end).
const std::string input = "2141691975\n2147483647\n1610634747\n23\n-5\n";

std::string expected_output() {
    return prompt_cycle + counted(47600) + prompt_cycle + counted(19865) + prompt_cycle + counted(5336) +
           prompt_cycle + counted(3) + prompt_cycle + counted(0);
}

#if defined(CLASSNO_REFUSE_HEAP_LIBRARY)
run_result run_with_heap_granted(long granted, const std::string& report_path) {
    run_options options;
    options.input = input;
    options.environment = {std::string("LD_PRELOAD=") + CLASSNO_REFUSE_HEAP_LIBRARY,
                           "CLASSNO_HEAP_GRANTED=" + std::to_string(granted),
                           "CLASSNO_HEAP_REPORT=" + report_path};
    return run_program(options);
}
#endif
}  // namespace

TEST(e2e_heap, refused_from_each_request_on) {
#if !defined(CLASSNO_REFUSE_HEAP_LIBRARY)
    GTEST_SKIP() << "the sanitizers keep the heap to themselves: no interposed allocator";
#else
    temporary_file report;
    run_result whole = run_with_heap_granted(1000000, report.path);
    expect_normal_end(whole);
    ASSERT_EQ(mask_time_stamps(whole.out), expected_output());
    const long requests = std::stol(report.contents());
    ASSERT_GE(requests, 2) << "the two output buffers at least";
    ASSERT_LE(requests, 32) << "the program asks for memory beyond its stream buffers";

    for (long granted = 0; granted <= requests; ++granted) {
        SCOPED_TRACE("heap granted for " + std::to_string(granted) + " of " + std::to_string(requests) + " requests");
        run_result result = run_with_heap_granted(granted, report.path);
        expect_normal_end(result);
        EXPECT_EQ(mask_time_stamps(result.out), expected_output());
        EXPECT_EQ(result.err, domain_report + domain_report);
    }
#endif
}
