/*
 * Selects the prime pass implementation that counts use and answers questions about that
 * selection; no pass runs here. A single record, built on first use, pairs the widest path found
 * with the path in use. Availability is judged against the first, while forcing and unforcing
 * write only the second, so a forced path can be undone without probing the processor again.
 */
#include "calc/count/prime_pass/prime_pass_choice.h"

#include "calc/count/prime_pass/prime_pass_avx2.h"
#include "calc/count/prime_pass/prime_pass_avx512.h"
#include "calc/count/prime_pass/prime_pass_portable.h"
#include "calc/count/prime_pass/prime_pass_wasm_simd.h"

namespace {
constexpr prime_pass_path portable_path =
    portable_pass_has_vectors ? prime_pass_path::portable_in_vectors : prime_pass_path::portable_in_words;

// The widest path the build and the processor offer.
prime_pass_path best_path() {
#if CLASSNO_AVX512_PRIME_PASS
    // Tested widest first, since the first success returns.
    if (processor_has_avx512bw()) return prime_pass_path::avx512;
#endif
#if CLASSNO_AVX2_PRIME_PASS
    if (processor_has_avx2()) return prime_pass_path::avx2;
#endif
    if (CLASSNO_WASM_SIMD_PRIME_PASS) return prime_pass_path::wasm_simd;
    return portable_path;
}

// Decided once, at the first count; tests and benchmarks may force another.
struct path_choice {
    prime_pass_path best;
    prime_pass_path in_use;
};

path_choice& choice() {
    // The static is initialized once, on the first call from any function here, and both fields
    // start equal.
    static path_choice chosen{best_path(), best_path()};
    return chosen;
}
}  // namespace

bool prime_pass_path_available(prime_pass_path path) {
    const prime_pass_path best = choice().best;
    switch (path) {
        case prime_pass_path::avx512: return best == prime_pass_path::avx512;
        // AVX-512 as the best path also admits AVX2: with best avx512 both are available, with
        // best avx2 only the narrower of the two.
        case prime_pass_path::avx2: return best == prime_pass_path::avx512 || best == prime_pass_path::avx2;
        case prime_pass_path::wasm_simd: return best == prime_pass_path::wasm_simd;
        case prime_pass_path::portable_in_vectors: return portable_pass_has_vectors;
        case prime_pass_path::portable_in_words: return true;
    }
    return false;
}

bool force_prime_pass_path(prime_pass_path path) {
    // A refused path leaves in_use as it was, including a path forced earlier.
    if (!prime_pass_path_available(path)) return false;
    choice().in_use = path;
    return true;
}

void unforce_prime_pass_path() { choice().in_use = choice().best; }

void force_portable_prime_pass(bool forced) {
    if (forced) {
        // The result can be dropped: portable_path is the vector form only where
        // portable_pass_has_vectors holds, else the word form, which is available everywhere.
        force_prime_pass_path(portable_path);
    } else {
        unforce_prime_pass_path();
    }
}

const char* prime_pass_path_name(prime_pass_path path) {
    switch (path) {
        case prime_pass_path::avx512: return "AVX-512";
        case prime_pass_path::avx2: return "AVX2";
        case prime_pass_path::wasm_simd: return "WebAssembly SIMD";
        case prime_pass_path::portable_in_vectors: return "portable (16-bit vectors)";
        case prime_pass_path::portable_in_words: return "portable (32-bit words)";
    }
    return "";
}

prime_pass_path current_prime_pass_path() { return choice().in_use; }
