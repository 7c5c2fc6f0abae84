// For tests and benchmarks: run the prime pass on a path of one's choice
// instead of the one chosen at the first count, so that every path this
// build and processor have can be checked and timed.
#pragma once

#include "calc/count/prime_pass/prime_pass.h"

// Every path, widest first.
constexpr prime_pass_path every_prime_pass_path[] = {
    prime_pass_path::avx512, prime_pass_path::avx2, prime_pass_path::wasm_simd, prime_pass_path::portable_in_vectors,
    prime_pass_path::portable_in_words};

// Whether this build on this processor can take `path`.
bool prime_pass_path_available(prime_pass_path path);

// Counts take `path` from now on where it is available (the result says
// whether it is); unforce_prime_pass_path() goes back to the chosen one.
bool force_prime_pass_path(prime_pass_path path);
void unforce_prime_pass_path();

// The path's name, for messages.
const char* prime_pass_path_name(prime_pass_path path);

// The portable path (forced) or the chosen one.
void force_portable_prime_pass(bool forced);
