// The prime pass 32 lanes to an instruction, on x86 processors with
// AVX-512 BW: two blocks of 16 primes to a vector of 16-bit lanes. Compiled
// where the compiler can target AVX-512 for one function, as the AVX2 pass.
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_symbols.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define CLASSNO_AVX512_PRIME_PASS 1
#else
#define CLASSNO_AVX512_PRIME_PASS 0
#endif

#if CLASSNO_AVX512_PRIME_PASS
// Whether this processor (and its system, which must save the registers)
// runs AVX-512 F and BW code.
bool processor_has_avx512bw();

// block_count is a multiple of 4, as lane_blocks_up_to gives it.
void prime_pass_avx512(std::uint32_t D, int block_count, prime_symbols& symbols);
#endif
