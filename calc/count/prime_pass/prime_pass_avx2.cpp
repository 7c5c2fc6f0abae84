// The prime pass on AVX2: one block of 16 primes to a vector, four blocks
// side by side, so that several chains of products keep the multipliers
// busy. Compiled a function at a time for AVX2 (prime_pass_paths.h).
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_X86_PATHS

#include <immintrin.h>

namespace {
namespace avx2 {
#define CLASSNO_PASS_TARGET __attribute__((target("avx2")))
#define CLASSNO_LANES CLASSNO_PASS_TARGET inline

using lanes = __m256i;
using lane_mask = __m256i;  // all ones or all zeros in each lane
constexpr int lane_count = 16;
constexpr int lane_bits = 16;
constexpr int blocks_together = 4;
constexpr int power_vectors_a_step = 4;

CLASSNO_LANES lanes load(const std::uint16_t* from) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)); }
CLASSNO_LANES lanes all(std::int16_t value) { return _mm256_set1_epi16(value); }
CLASSNO_LANES lanes add(lanes a, lanes b) { return _mm256_add_epi16(a, b); }
CLASSNO_LANES lanes sub(lanes a, lanes b) { return _mm256_sub_epi16(a, b); }
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) { return _mm256_xor_si256(a, b); }
CLASSNO_LANES lanes low_product(lanes a, lanes b) { return _mm256_mullo_epi16(a, b); }
CLASSNO_LANES lanes high_product(lanes a, lanes b) { return _mm256_mulhi_epi16(a, b); }
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) { return _mm256_mulhi_epu16(a, b); }
CLASSNO_LANES lanes shift_left(lanes a, int bits) { return _mm256_sll_epi16(a, _mm_cvtsi32_si128(bits)); }
CLASSNO_LANES lanes sign(lanes a) { return _mm256_srai_epi16(a, 15); }
CLASSNO_LANES lanes absolute(lanes a) { return _mm256_abs_epi16(a); }
CLASSNO_LANES lane_mask negative(lanes a) { return sign(a); }
CLASSNO_LANES lane_mask equal(lanes a, lanes b) { return _mm256_cmpeq_epi16(a, b); }
CLASSNO_LANES lane_mask greater(lanes a, lanes b) { return _mm256_cmpgt_epi16(a, b); }
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) { return _mm256_and_si256(a, b); }
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) { return _mm256_or_si256(a, b); }
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) { return _mm256_andnot_si256(b, a); }
CLASSNO_LANES bool any(lane_mask mask) { return !_mm256_testz_si256(mask, mask); }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return _mm256_blendv_epi8(b, a, mask); }
// mask ? a : b from b and a ^ b, without a blend: on the first Zen
// processors the blends share the one vector multiplier's pipe, by which
// the power is bound.
CLASSNO_LANES lanes pick(lane_mask mask, lanes, lanes b, lanes a_xor_b) {
    return _mm256_xor_si256(b, _mm256_and_si256(mask, a_xor_b));
}
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) { return _mm256_and_si256(mask, a); }
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) { return add(a, keep(mask, b)); }

// Kinds and roots interleaved within each 128-bit half, the low four lanes
// of both halves first.
constexpr int entry_lane[lane_count] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_unpacklo_epi16(kind, root));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_unpackhi_epi16(kind, root));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
#undef CLASSNO_LANES
#undef CLASSNO_PASS_TARGET
}  // namespace avx2
}  // namespace

bool processor_runs_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

__attribute__((target("avx2"))) void prime_pass_avx2(std::uint32_t D, int block_count, prime_symbols& symbols) {
    avx2::pass_over_blocks(D, block_count, symbols);
}

#endif
