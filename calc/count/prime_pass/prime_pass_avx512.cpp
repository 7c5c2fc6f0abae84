// The prime pass on AVX-512 BW: two blocks of 16 primes to a vector of 32
// lanes, eight blocks side by side, with mask registers for the selects.
// Compiled a function at a time for AVX-512, as the AVX2 path; a test build
// defines CLASSNO_AVX512_EMULATED and compiles it over a header that writes
// each instruction out lane by lane (tests/unit/emulated_avx512/), so that
// the path is checked on processors without AVX-512 too.
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_X86_PATHS || defined(CLASSNO_AVX512_EMULATED)

// GCC 12's AVX-512 headers leave the upper half of a widened vector
// undefined on purpose and then warn about it where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

#ifdef CLASSNO_AVX512_EMULATED
#define CLASSNO_PASS_TARGET
#else
#define CLASSNO_PASS_TARGET __attribute__((target("avx512f,avx512bw")))
#endif

namespace {
namespace avx512 {
#define CLASSNO_LANES CLASSNO_PASS_TARGET inline

using lanes = __m512i;
using lane_mask = __mmask32;
constexpr lane_vectors shape = {.lane_count = 32, .lane_bits = 16, .blocks_together = 8, .power_vectors_a_step = 4};

// One field of two blocks, the first in the low half.
CLASSNO_LANES lanes load_two(const std::uint16_t* first, const std::uint16_t* second) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}
CLASSNO_LANES lanes all(std::int16_t value) { return _mm512_set1_epi16(value); }
CLASSNO_LANES lanes add(lanes a, lanes b) { return _mm512_add_epi16(a, b); }
CLASSNO_LANES lanes sub(lanes a, lanes b) { return _mm512_sub_epi16(a, b); }
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) { return _mm512_xor_si512(a, b); }
CLASSNO_LANES lanes low_product(lanes a, lanes b) { return _mm512_mullo_epi16(a, b); }
CLASSNO_LANES lanes high_product(lanes a, lanes b) { return _mm512_mulhi_epi16(a, b); }
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) { return _mm512_mulhi_epu16(a, b); }
CLASSNO_LANES lanes shift_left(lanes a, int bits) { return _mm512_slli_epi16(a, static_cast<unsigned>(bits)); }
CLASSNO_LANES lanes sign(lanes a) { return _mm512_srai_epi16(a, 15); }
CLASSNO_LANES lanes absolute(lanes a) { return _mm512_abs_epi16(a); }
CLASSNO_LANES lane_mask negative(lanes a) { return _mm512_movepi16_mask(a); }
CLASSNO_LANES lane_mask equal(lanes a, lanes b) { return _mm512_cmpeq_epi16_mask(a, b); }
CLASSNO_LANES lane_mask greater(lanes a, lanes b) { return _mm512_cmpgt_epi16_mask(a, b); }
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) { return a & b; }
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) { return a | b; }
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) { return a & ~b; }
CLASSNO_LANES bool any(lane_mask mask) { return mask != 0; }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return _mm512_mask_blend_epi16(mask, b, a); }
// A blend takes one instruction here: the difference goes unused.
CLASSNO_LANES lanes pick(lane_mask mask, lanes a, lanes b, lanes) { return select(mask, a, b); }
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) { return _mm512_maskz_mov_epi16(mask, a); }
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) { return _mm512_mask_add_epi16(a, mask, a, b); }

// Kinds and roots interleaved within each 128-bit quarter, the low four
// lanes of every quarter first.
constexpr int entry_lane[shape.lane_count] = {0,  1,  2,  3,  8,  9,  10, 11, 16, 17, 18, 19, 24, 25, 26, 27,
                                        4,  5,  6,  7,  12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30, 31};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    _mm512_storeu_si512(to, _mm512_unpacklo_epi16(kind, root));
    _mm512_storeu_si512(to + 16, _mm512_unpackhi_epi16(kind, root));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace avx512
}  // namespace

CLASSNO_PASS_TARGET void prime_pass_avx512(std::uint32_t D, int block_count, prime_symbols& symbols) {
    avx512::pass_over_blocks(D, block_count, symbols);
#ifndef CLASSNO_AVX512_EMULATED
    // Clean upper registers for the code that follows: vzeroupper leaves
    // zmm16-31 alone, and their upper halves, if dirty, would keep SSE code
    // paying for the transition; a VEX or EVEX write of xmm16-31 clears them.
    __asm__ volatile(
        "vpxord %%xmm16, %%xmm16, %%xmm16\n\tvpxord %%xmm17, %%xmm17, %%xmm17\n\t"
        "vpxord %%xmm18, %%xmm18, %%xmm18\n\tvpxord %%xmm19, %%xmm19, %%xmm19\n\t"
        "vpxord %%xmm20, %%xmm20, %%xmm20\n\tvpxord %%xmm21, %%xmm21, %%xmm21\n\t"
        "vpxord %%xmm22, %%xmm22, %%xmm22\n\tvpxord %%xmm23, %%xmm23, %%xmm23\n\t"
        "vpxord %%xmm24, %%xmm24, %%xmm24\n\tvpxord %%xmm25, %%xmm25, %%xmm25\n\t"
        "vpxord %%xmm26, %%xmm26, %%xmm26\n\tvpxord %%xmm27, %%xmm27, %%xmm27\n\t"
        "vpxord %%xmm28, %%xmm28, %%xmm28\n\tvpxord %%xmm29, %%xmm29, %%xmm29\n\t"
        "vpxord %%xmm30, %%xmm30, %%xmm30\n\tvpxord %%xmm31, %%xmm31, %%xmm31\n\t"
        "vzeroupper" ::: "memory");
#endif
}

#endif
