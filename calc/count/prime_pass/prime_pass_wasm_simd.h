// The prime pass in WebAssembly SIMD: 8 lanes of 16 bits to an
// instruction, for the web page's module built with SIMD (the worker loads
// it where the browser validates SIMD, the plain module elsewhere).
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_symbols.h"

#if defined(__wasm_simd128__)
#define CLASSNO_WASM_SIMD_PRIME_PASS 1
#else
#define CLASSNO_WASM_SIMD_PRIME_PASS 0
#endif

#if CLASSNO_WASM_SIMD_PRIME_PASS
// block_count is a multiple of 4, as lane_blocks_up_to gives it.
void prime_pass_wasm_simd(std::uint32_t D, int block_count, prime_symbols& symbols);
#endif
