/*
 * Turns the limit into a number of lane blocks and hands them, with D and the symbols to fill, to
 * the implementation the current path names.
 */
#include "calc/count/prime_pass/prime_pass.h"

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_avx2.h"
#include "calc/count/prime_pass/prime_pass_avx512.h"
#include "calc/count/prime_pass/prime_pass_portable.h"
#include "calc/count/prime_pass/prime_pass_wasm_simd.h"

void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols) {
    const int block_count = lane_blocks_up_to(a_limit);
    switch (current_prime_pass_path()) {
#if CLASSNO_AVX512_PRIME_PASS
        case prime_pass_path::avx512: prime_pass_avx512(D, block_count, symbols); return;
#endif
#if CLASSNO_AVX2_PRIME_PASS
        case prime_pass_path::avx2: prime_pass_avx2(D, block_count, symbols); return;
#endif
#if CLASSNO_WASM_SIMD_PRIME_PASS
        case prime_pass_path::wasm_simd: prime_pass_wasm_simd(D, block_count, symbols); return;
#endif
        case prime_pass_path::portable_in_words: prime_pass_in_words(D, block_count, symbols); return;
        // Takes portable_in_vectors, and also a path whose case is compiled out: this pass is
        // called under no switch, so the symbols are still filled.
        default: prime_pass_in_16_bit_lanes(D, block_count, symbols); return;
    }
}
