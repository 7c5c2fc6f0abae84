/*
 * Converts the prime limit to whole blocks of lanes, then hands them to the path in use.
 */
#include "calc/count/prime_pass/prime_pass.h"

#include "calc/count/prime_pass/prime_lanes.h"

void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols) {
    const int block_count = lane_blocks_up_to(a_limit);
    switch (current_prime_pass_path()) {
// A path not built needs only a declaration: its discarded call requires no definition to link.
#define CLASSNO_RUN_PATH(name, built, runs, needs, limit)                     \
    case prime_pass_path::name:                                              \
        if constexpr (built) prime_pass_##name(D, block_count, symbols);     \
        return;
        CLASSNO_PRIME_PASS_PATHS(CLASSNO_RUN_PATH)
#undef CLASSNO_RUN_PATH
    }
}
