// The prime pass in plain C++ over arrays of lanes, for every processor.
#pragma once

#include <cstdint>

#include "calc/count/prime_lanes.h"
#include "calc/count/prime_pass.h"

// Whether the target has vectors of 16-bit lanes, which the compilers use
// for the pass in plain C++; without them it runs on machine words, about
// five times slower.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
constexpr bool scalar_pass_has_vectors = true;
#else
constexpr bool scalar_pass_has_vectors = false;
#endif

// On 16-bit lanes where the target has vectors of them, else on words.
void prime_pass_scalar(std::uint32_t D, int block_count, prime_symbols& symbols);

// On words whatever the target: for tests, since only targets without
// vectors (WebAssembly without SIMD among them) take this form.
void prime_pass_in_words(std::uint32_t D, int block_count, prime_symbols& symbols);
