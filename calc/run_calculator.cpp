#include "calc/run_calculator.h"

#include <cstdint>

#include "calc/count/count.h"
#include "calc/time_stamp.h"
#include "console/read_long.h"
#include "console/write_formatted.h"

namespace {
// Shift-JIS (code page 932): the title means "class number computation for
// imaginary quadratic fields"; the label means "class number".
constexpr const char* banner =
    "\x8B\x95\x93\xF1\x8E\x9F\x91\xCC\x82\xCC\x97\xDE\x90\x94\x8C\x76\x8E\x5A"
    " V6.66 ( by T.Brovil )  \n";
constexpr const char* blank_line = " \n";
constexpr const char* prompt = "input D = ";
constexpr const char* result_line = "\x97\xDE\x90\x94 = %ld\n";
}  // namespace

int run_calculator() {
    std::int32_t D = 666;  // positive, so that the first cycle runs
    while (D > 0) {
        write_formatted(standard_output, banner);
        write_formatted(standard_output, blank_line);
        write_formatted(standard_output, prompt);

        int status = read_long(D);
        if (status == read_long_ended) return 0;  // nothing more will come
        if (status == read_long_no_number) {
            // Drop the token the reader refused, or it would refuse it forever.
            skip_refused_token();
            continue;
        }
        if (D == 0) return 0;

        print_time_stamp();
        std::int32_t class_number = count_reduced_forms(D);
        print_time_stamp();
        write_formatted(standard_output, result_line, class_number);
        write_formatted(standard_output, blank_line);
    }
    return 0;
}
