#include "calc/count/prime_pass/prime_pass.h"

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_avx2.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "calc/count/prime_pass/prime_pass_portable.h"

namespace {
// Decided once, at the first count, from what the processor offers.
struct path_choice {
    bool vectors_available;
    bool portable_forced;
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

void force_portable_prime_pass(bool forced) { choice().portable_forced = forced; }

prime_pass_path current_prime_pass_path() {
    if (choice().vectors_available && !choice().portable_forced) return prime_pass_path::avx2;
    return portable_pass_has_vectors ? prime_pass_path::portable_in_vectors : prime_pass_path::portable_in_words;
}

void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols) {
    const int block_count = lane_blocks_up_to(a_limit);
#if CLASSNO_AVX2_PRIME_PASS
    if (current_prime_pass_path() == prime_pass_path::avx2) {
        prime_pass_avx2(D, block_count, symbols);
        return;
    }
#endif
    prime_pass_portable(D, block_count, symbols);
}
