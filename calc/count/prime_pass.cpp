/*
 * Picks an implementation of the prime pass and sends each run to it. The pick is made on first
 * use, from compile-time switches and processor checks, and kept in one record shared by all
 * callers: the best path and the path in use. Forcing and unforcing change only the second, so the
 * best is still there to return to.
 */
#include "calc/count/prime_pass.h"

#include "calc/count/prime_lanes.h"
#include "calc/count/prime_pass_avx2.h"
#include "calc/count/prime_pass_avx512.h"
#include "calc/count/prime_pass_choice.h"
#include "calc/count/prime_pass_scalar.h"
#include "calc/count/prime_pass_wasm_simd.h"

namespace {
// The widest path the processor offers, decided once at the first count.
prime_pass_path best_path() {
#if CLASSNO_AVX512_PRIME_PASS
    // Widest first: the first test that succeeds decides, so AVX2 is asked about only when AVX-512
    // is compiled out or not offered.
    if (processor_has_avx512bw()) return prime_pass_path::avx512;
#endif
#if CLASSNO_AVX2_PRIME_PASS
    if (processor_has_avx2()) return prime_pass_path::avx2;
#endif
#if CLASSNO_WASM_SIMD_PRIME_PASS
    return prime_pass_path::wasm_simd;
#endif
    return scalar_pass_has_vectors ? prime_pass_path::portable : prime_pass_path::words;
}

struct path_choice {
    prime_pass_path best;
    prime_pass_path in_use;
};

path_choice& choice() {
    // Both fields start equal: until a path is forced, the best one runs.
    static path_choice chosen{best_path(), best_path()};
    return chosen;
}
}  // namespace

bool prime_pass_path_available(prime_pass_path path) {
    switch (path) {
        case prime_pass_path::avx512: return choice().best == prime_pass_path::avx512;
        case prime_pass_path::avx2:
            // A best path of AVX-512 hides whether AVX2 was found, so it is taken to imply AVX2;
            // this lets tests force the narrower path.
            return choice().best == prime_pass_path::avx512 || choice().best == prime_pass_path::avx2;
        case prime_pass_path::wasm_simd: return CLASSNO_WASM_SIMD_PRIME_PASS != 0;
        case prime_pass_path::portable: return scalar_pass_has_vectors;
#if CLASSNO_WASM_SIMD_PRIME_PASS
        case prime_pass_path::wasm_simd: prime_pass_wasm_simd(D, block_count, symbols); return;
#endif
        case prime_pass_path::words: return true;
    }
    return false;
}

// On an unavailable path this returns false and leaves the path in use as it was, so a caller must
// look at the result before relying on the switch.
bool force_prime_pass_path(prime_pass_path path) {
    if (!prime_pass_path_available(path)) return false;
    choice().in_use = path;
    return true;
}

void unforce_prime_pass_path() { choice().in_use = choice().best; }

prime_pass_path prime_pass_path_in_use() { return choice().in_use; }

const char* prime_pass_path_name(prime_pass_path path) {
    switch (path) {
        case prime_pass_path::avx512: return "AVX-512";
        case prime_pass_path::avx2: return "AVX2";
        case prime_pass_path::wasm_simd: return "WebAssembly SIMD";
        case prime_pass_path::portable: return "portable vectors";
        case prime_pass_path::words: return "32-bit words";
    }
    return "";
}

void force_scalar_prime_pass(bool forced) {
    if (forced) {
        force_prime_pass_path(scalar_pass_has_vectors ? prime_pass_path::portable : prime_pass_path::words);
    } else {
        unforce_prime_pass_path();
    }
}

// True for the AVX-512, AVX2 and WebAssembly SIMD paths only; the portable path gives false even
// where scalar_pass_has_vectors holds.
bool prime_pass_uses_vectors() {
    return choice().in_use == prime_pass_path::avx512 || choice().in_use == prime_pass_path::avx2 ||
           choice().in_use == prime_pass_path::wasm_simd;
}

void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols) {
    const int block_count = lane_blocks_up_to(a_limit);
    switch (choice().in_use) {
#if CLASSNO_AVX512_PRIME_PASS
        case prime_pass_path::avx512: prime_pass_avx512(D, block_count, symbols); return;
#endif
#if CLASSNO_AVX2_PRIME_PASS
        case prime_pass_path::avx2: prime_pass_avx2(D, block_count, symbols); return;
#endif
        case prime_pass_path::words: prime_pass_in_words(D, block_count, symbols); return;
        default: prime_pass_scalar(D, block_count, symbols); return;
    }
}
