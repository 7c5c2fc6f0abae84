// The prime pass: the kinds and roots of all odd primes up to a limit at
// once (prime_symbols.h), in place of one Jacobi symbol and one
// Tonelli-Shanks search a prime. This dispatcher picks the path at the
// first count: AVX-512 BW, else AVX2 where the processor has them; the SIMD
// path in a WebAssembly build with SIMD; else the portable one.
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_symbols.h"

// The paths a count can take.
enum class prime_pass_path {
    avx512,               // 32 lanes to an AVX-512 BW instruction
    avx2,                 // 16 lanes to an AVX2 instruction
    wasm_simd,            // 8 lanes to a WebAssembly SIMD instruction
    portable_in_vectors,  // plain C++ that the compiler turns into 16-bit vectors (SSE2, NEON, WebAssembly SIMD)
    portable_in_words,    // plain C++ on machine words, for targets without vectors
};

// The path counts now take.
prime_pass_path current_prime_pass_path();

// Fills `symbols` for every odd prime up to a_limit (and perhaps a few
// more), for 1 <= D < 2^31, on the current path.
void run_prime_pass(std::uint32_t D, std::uint32_t a_limit, prime_symbols& symbols);
