// The prime pass 16 lanes to an instruction, on x86 processors with AVX2.
// Compiled only where the compiler can target AVX2 for one function; the
// rest of the program keeps the baseline instruction set.
#pragma once

#include <cstdint>

#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_symbols.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define CLASSNO_AVX2_PRIME_PASS 1
#else
#define CLASSNO_AVX2_PRIME_PASS 0
#endif

#if CLASSNO_AVX2_PRIME_PASS
// Whether this processor runs AVX2 code.
bool processor_has_avx2();

void prime_pass_avx2(std::uint32_t D, int block_count, prime_symbols& symbols);
#endif
