// The portable prime pass: plain C++ over arrays of lanes, for every
// processor, in one of two forms: 16-bit lanes that the compiler turns into
// vectors, or machine words where the target has no vectors.
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_symbols.h"

// Whether the target has vectors of 16-bit lanes, which the compilers use
// for the pass in plain C++; without them it runs on machine words, about
// five times slower.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
constexpr bool portable_pass_has_vectors = true;
#else
constexpr bool portable_pass_has_vectors = false;
#endif

// On 16-bit lanes where the target has vectors of them, else on words.
void prime_pass_portable(std::uint32_t D, int block_count, prime_symbols& symbols);

// The two forms by name, whatever the target, for tests: only targets
// without vectors (WebAssembly without SIMD among them) take the words.
void prime_pass_in_16_bit_lanes(std::uint32_t D, int block_count, prime_symbols& symbols);
void prime_pass_in_words(std::uint32_t D, int block_count, prime_symbols& symbols);
