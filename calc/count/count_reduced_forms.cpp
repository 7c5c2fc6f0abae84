#include "calc/count/count.h"

#include "calc/count/prime_pass/prime_pass.h"

namespace {
// Below these, trial division's few steps beat the set-up of the count by
// the prime pass, whose pass covers at least 128 primes (measured: the two
// meet near D = 3,500 on the AVX2 path and on the portable one in 16-bit
// vectors, near 53,000 in WebAssembly without them, near 14,000 with its
// SIMD pass; the words path natively near 13,000, but WebAssembly's plain
// module is where it runs).
std::int32_t trial_division_limit(prime_pass_path path) {
    switch (path) {
        case prime_pass_path::avx512:
        case prime_pass_path::avx2: return 3500;
        case prime_pass_path::wasm_simd: return 14000;
        case prime_pass_path::portable_in_vectors: return 3500;
        case prime_pass_path::portable_in_words: return 53000;
    }
    return 0;
}
}  // namespace

std::int32_t count_reduced_forms(std::int32_t D) {
    if (D < trial_division_limit(current_prime_pass_path())) return count_reduced_forms_by_trial_division(D);
    return count_reduced_forms_by_prime_pass(D);
}
