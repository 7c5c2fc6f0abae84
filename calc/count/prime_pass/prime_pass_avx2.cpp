// The prime pass on AVX2: one block of 16 primes to a vector, four blocks
// side by side, so that several chains of products keep the multipliers
// busy. Compiled a function at a time for AVX2 (prime_pass_paths.h). The
// selects of the power pick by masks and exclusive ors (pick), not by
// blends: on the first Zen processors the blends share the one vector
// multiplier's pipe, by which the power is bound.
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_X86_PATHS

#include <immintrin.h>

#include <cstring>

namespace {
namespace avx2 {
#define CLASSNO_PASS_TARGET __attribute__((target("avx2")))
#define CLASSNO_LANES CLASSNO_PASS_TARGET inline

typedef std::int16_t lanes __attribute__((vector_size(32)));
constexpr lane_vectors shape = {.lane_count = 16, .lane_bits = 16, .blocks_together = 4, .power_vectors_a_step = 4};

#include "calc/count/prime_pass/prime_pass_vector_lanes.h"

CLASSNO_LANES __m256i m256(lanes a) { return reinterpret_cast<__m256i>(a); }
CLASSNO_LANES lanes of(__m256i a) { return reinterpret_cast<lanes>(a); }
CLASSNO_LANES lanes high_product(lanes a, lanes b) { return of(_mm256_mulhi_epi16(m256(a), m256(b))); }
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) { return of(_mm256_mulhi_epu16(m256(a), m256(b))); }
CLASSNO_LANES lanes absolute(lanes a) { return of(_mm256_abs_epi16(m256(a))); }
CLASSNO_LANES bool any(lane_mask mask) { return !_mm256_testz_si256(m256(mask), m256(mask)); }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return of(_mm256_blendv_epi8(m256(b), m256(a), m256(mask))); }

// Kinds and roots interleaved within each 128-bit half, the low four lanes
// of both halves first.
constexpr int entry_lane[shape.lane_count] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_unpacklo_epi16(m256(kind), m256(root)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 8), _mm256_unpackhi_epi16(m256(kind), m256(root)));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace avx2
}  // namespace

__attribute__((target("avx2"))) void prime_pass_avx2(std::uint32_t D, int block_count, prime_symbols& symbols) {
    avx2::pass_over_blocks(D, block_count, symbols);
}

#endif
