#include "calc/count/prime_pass.h"

#include "calc/count/prime_lanes.h"
#include "calc/count/prime_pass_avx2.h"
#include "calc/count/prime_pass_choice.h"
#include "calc/count/prime_pass_scalar.h"

namespace {
// Decided once, at the first count, from what the processor offers.
struct path_choice {
    bool vectors_available;
    bool scalar_forced;
};

path_choice& choice() {
#if CLASSNO_AVX2_PRIME_PASS
    static path_choice chosen{processor_has_avx2(), false};
#else
    static path_choice chosen{false, false};
#endif
    return chosen;
}
}  // namespace

void force_scalar_prime_pass(bool forced) { choice().scalar_forced = forced; }

bool prime_pass_uses_vectors() { return choice().vectors_available && !choice().scalar_forced; }

void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols) {
    const int block_count = lane_blocks_up_to(a_limit);
#if CLASSNO_AVX2_PRIME_PASS
    if (prime_pass_uses_vectors()) {
        prime_pass_avx2(D, block_count, symbols);
        return;
    }
#endif
    prime_pass_scalar(D, block_count, symbols);
}
