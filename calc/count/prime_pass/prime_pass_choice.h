// The paths of the prime pass: the widest this build and processor have is
// chosen at the first count (AVX-512 BW, else AVX2 where the processor has
// them; the SIMD path in a WebAssembly build with SIMD; else the portable
// one). Tests and benchmarks may force another, so that every path the
// machine has can be checked and timed.
#pragma once

enum class prime_pass_path {
    avx512,               // 32 lanes to an AVX-512 BW instruction
    avx2,                 // 16 lanes to an AVX2 instruction
    wasm_simd,            // 8 lanes to a WebAssembly SIMD instruction
    portable_in_vectors,  // plain C++ that the compiler turns into 16-bit vectors (SSE2, NEON, WebAssembly SIMD)
    portable_in_words,    // plain C++ on machine words, for targets without vectors
};

// Every path, widest first.
constexpr prime_pass_path every_prime_pass_path[] = {
    prime_pass_path::avx512, prime_pass_path::avx2, prime_pass_path::wasm_simd, prime_pass_path::portable_in_vectors,
    prime_pass_path::portable_in_words};

// The path counts now take.
prime_pass_path current_prime_pass_path();

// Whether this build on this processor can take `path`.
bool prime_pass_path_available(prime_pass_path path);

// Counts take `path` from now on where it is available (the result says
// whether it is); unforce_prime_pass_path() goes back to the chosen one.
bool force_prime_pass_path(prime_pass_path path);
void unforce_prime_pass_path();

// The portable path (forced) or the chosen one.
void force_portable_prime_pass(bool forced);

// The path's name, for messages.
const char* prime_pass_path_name(prime_pass_path path);
