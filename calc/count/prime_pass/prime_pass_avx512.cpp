#include "calc/count/prime_pass/prime_pass_avx512.h"

// The emulated test build compiles these steps on every processor, Arm too.
#if CLASSNO_AVX512_PRIME_PASS || defined(CLASSNO_AVX512_EMULATED)

// GCC 12's AVX-512 headers leave the upper half of a widened vector
// undefined on purpose and then warn about it where they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

// The steps of the AVX2 pass (prime_pass_avx2.cpp) on vectors of 32 lanes,
// with mask registers for the selects. The vectors of a group run their
// chains of products side by side, each product waiting on the one before
// it in its own chain; each vector stops its Tonelli-Shanks tail at its own
// longest one.
namespace {
// A test build defines CLASSNO_AVX512_EMULATED and compiles these steps
// over a header that writes each instruction out lane by lane, so that they
// are checked on processors without AVX-512.
#ifdef CLASSNO_AVX512_EMULATED
#define CLASSNO_AVX512
#else
#define CLASSNO_AVX512 __attribute__((target("avx512f,avx512bw")))
#endif

// a * b / 2^16 mod p in [0, p), for a < 2^16 and a table constant b < p <
// 2^15, b_over_p = b * p^-1 mod 2^16 (reducing D).
CLASSNO_AVX512 inline __m512i unsigned_montgomery_product(__m512i a, __m512i b, __m512i b_over_p, __m512i p) {
    const __m512i high = _mm512_mulhi_epu16(a, b);
    const __m512i m = _mm512_mullo_epi16(a, b_over_p);
    const __m512i value = _mm512_sub_epi16(high, _mm512_mulhi_epu16(m, p));
    return _mm512_min_epu16(value, _mm512_add_epi16(value, p));
}

// Signed residues in (-p, p) in and out, without a correction.
CLASSNO_AVX512 inline __m512i montgomery_product(__m512i a, __m512i b, __m512i p, __m512i inverse) {
    const __m512i m = _mm512_mullo_epi16(_mm512_mullo_epi16(a, b), inverse);
    return _mm512_sub_epi16(_mm512_mulhi_epi16(a, b), _mm512_mulhi_epi16(m, p));
}

// The representative in [0, p) of a residue in (-p, p).
CLASSNO_AVX512 inline __m512i canonical(__m512i value, __m512i p) {
    return _mm512_mask_add_epi16(value, _mm512_movepi16_mask(value), value, p);
}

// One field of two consecutive blocks, the first in the low half.
CLASSNO_AVX512 inline __m512i load_pair(const std::uint16_t* first, const std::uint16_t* second) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

#define CLASSNO_PAIR(blocks, field) load_pair((blocks)[0].field, (blocks)[1].field)

template <int vectors>
struct vector_group {
    __m512i p[vectors], inverse[vectors], one[vectors], x[vectors], y[vectors];
    int most_twos[vectors];
    // Both blocks' p are 3 mod 4: y is x^((q + 1) / 2), the root itself.
    bool root_by_power[vectors];
};

// x = -D mod p in Montgomery form and y = x^((q - 1) / 2), left to right
// two bits at a time: two squarings and one product by 1, x, x^2 or x^3 a
// pair of bits, the pair in the exponent's top two bits, as in the AVX2 pass.
template <int vectors>
CLASSNO_AVX512 inline void power_phase(const prime_lane_block* blocks, std::uint32_t D, vector_group<vectors>& g) {
    const __m512i D_high = _mm512_set1_epi16(static_cast<short>(D >> 16));
    const __m512i D_low = _mm512_set1_epi16(static_cast<short>(D & 0xFFFFu));
    int exponent_bits = 0;
    for (int v = 0; v < vectors; ++v) {
        const prime_lane_block* pair = blocks + 2 * v;
        g.root_by_power[v] = pair[0].most_twos == 1 && pair[1].most_twos == 1;
        for (int half = 0; half < 2; ++half) {
            const int bits = g.root_by_power[v] ? pair[half].root_exponent_bits : pair[half].exponent_bits;
            if (bits > exponent_bits) exponent_bits = bits;
        }
    }
    const int pairs = (exponent_bits + 1) / 2;
    const __m128i exponent_shift = _mm_cvtsi32_si128(16 - 2 * pairs);
    __m512i exponent[vectors], x_squared[vectors], x_cubed[vectors];
    for (int v = 0; v < vectors; ++v) {
        const prime_lane_block* pair = blocks + 2 * v;
        const __m512i p = g.p[v] = CLASSNO_PAIR(pair, prime);
        const __m512i inverse = g.inverse[v] = CLASSNO_PAIR(pair, inverse);
        g.one[v] = CLASSNO_PAIR(pair, one);
        g.most_twos[v] = pair[0].most_twos > pair[1].most_twos ? pair[0].most_twos : pair[1].most_twos;
        exponent[v] = _mm512_sll_epi16(
            g.root_by_power[v] ? CLASSNO_PAIR(pair, root_exponent) : CLASSNO_PAIR(pair, exponent), exponent_shift);
        __m512i d = _mm512_add_epi16(
            unsigned_montgomery_product(D_high, CLASSNO_PAIR(pair, r_cubed), CLASSNO_PAIR(pair, r_cubed_over_p), p),
            unsigned_montgomery_product(D_low, CLASSNO_PAIR(pair, r_squared), CLASSNO_PAIR(pair, r_squared_over_p), p));
        d = _mm512_min_epu16(d, _mm512_sub_epi16(d, p));
        __m512i x = _mm512_sub_epi16(p, d);
        x = g.x[v] = _mm512_min_epu16(x, _mm512_sub_epi16(x, p));  // p - 0 becomes 0
        x_squared[v] = montgomery_product(x, x, p, inverse);
        x_cubed[v] = montgomery_product(x_squared[v], x, p, inverse);
        g.y[v] = g.one[v];
    }
    // The first pair's factor is y itself; each later pair squares y twice.
    for (int pair = 0; pair < pairs; ++pair) {
        for (int v = 0; v < vectors; ++v) {
            const __mmask32 high_bit = _mm512_movepi16_mask(exponent[v]);
            const __mmask32 low_bit = _mm512_movepi16_mask(_mm512_add_epi16(exponent[v], exponent[v]));
            exponent[v] = _mm512_slli_epi16(exponent[v], 2);
            const __m512i factor = _mm512_mask_blend_epi16(
                high_bit, _mm512_mask_blend_epi16(low_bit, g.one[v], g.x[v]),
                _mm512_mask_blend_epi16(low_bit, x_squared[v], x_cubed[v]));
            if (pair == 0) {
                g.y[v] = factor;
            } else {
                const __m512i p = g.p[v], inverse = g.inverse[v];
                const __m512i square = montgomery_product(g.y[v], g.y[v], p, inverse);
                g.y[v] = montgomery_product(montgomery_product(square, square, p, inverse), factor, p, inverse);
            }
        }
    }
}

// Kinds and roots of two blocks to `symbols`, by prime index.
CLASSNO_AVX512 inline void store_pair(const prime_lane_block* pair, __m512i x, __m512i symbol, __m512i root,
                                      __m512i one, prime_symbols& symbols) {
    static_assert(kind_inert == 0 && kind_ramified == 1 && kind_split == 2, "kinds as bits");
    const __mmask32 ramified = _mm512_testn_epi16_mask(x, x);
    const __mmask32 split = _mm512_cmpeq_epi16_mask(symbol, one);
    const __m512i kind = _mm512_mask_mov_epi16(_mm512_maskz_set1_epi16(split, kind_split), ramified,
                                               _mm512_set1_epi16(kind_ramified));
    // Unaligned stores: MinGW's GCC does not align the stack beyond 16 bytes.
    std::uint8_t kinds[2 * lanes_per_block];
    std::uint16_t roots[2 * lanes_per_block];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(kinds), _mm512_cvtepi16_epi8(kind));
    _mm512_storeu_si512(roots, root);
    for (int half = 0; half < 2; ++half) {
        const std::uint16_t* index = pair[half].index;
        for (int l = 0; l < lanes_per_block; ++l) {
            symbols.kind[index[l]] = kinds[half * lanes_per_block + l];
            symbols.root[index[l]] = roots[half * lanes_per_block + l];
        }
    }
    for (std::uint32_t left = ramified; left != 0; left &= left - 1) {
        const int lane = __builtin_ctz(left);
        note_ramified(symbols, pair[lane / lanes_per_block].index[lane % lanes_per_block]);
    }
}

// From x and y: root = x^((q + 1) / 2), t = x^q, then Tonelli-Shanks in
// rounds k = most_twos .. 1 as in the other paths (the first steps no
// lane), or the root itself where every p is 3 mod 4; kinds and roots out.
template <int vectors>
CLASSNO_AVX512 inline void finish_group(const prime_lane_block* blocks, const vector_group<vectors>& g,
                                        prime_symbols& symbols) {
    __m512i root[vectors], t[vectors], c[vectors], symbol[vectors], twos[vectors], generator[vectors];
    int most_twos = 0;
    int tail[vectors];  // the rounds of each vector's tail
    for (int v = 0; v < vectors; ++v) {
        const prime_lane_block* pair = blocks + 2 * v;
        const __m512i p = g.p[v], inverse = g.inverse[v];
        symbol[v] = _mm512_setzero_si512();
        if (g.root_by_power[v]) {
            // y is the root; its square is x (in [0, p)) where -D is a
            // square, else -x.
            root[v] = g.y[v];
            const __m512i square = canonical(montgomery_product(g.y[v], g.y[v], p, inverse), p);
            const __mmask32 split = _mm512_cmpeq_epi16_mask(square, g.x[v]) & ~_mm512_testn_epi16_mask(g.x[v], g.x[v]);
            symbol[v] = _mm512_mask_mov_epi16(symbol[v], split, g.one[v]);
            t[v] = c[v] = generator[v] = twos[v] = symbol[v];  // unused
            tail[v] = 0;
            continue;
        }
        root[v] = montgomery_product(g.y[v], g.x[v], p, inverse);
        t[v] = montgomery_product(g.y[v], root[v], p, inverse);
        generator[v] = c[v] = CLASSNO_PAIR(pair, generator);
        twos[v] = CLASSNO_PAIR(pair, twos);
        tail[v] = g.most_twos[v];
        if (tail[v] > most_twos) most_twos = tail[v];
    }
    for (int k = most_twos; k >= 1; --k) {
        __m512i test[vectors];
        for (int v = 0; v < vectors; ++v) test[v] = t[v];
        for (int j = 0; j < k - 1; ++j) {
            for (int v = 0; v < vectors; ++v) {
                if (k <= tail[v]) test[v] = montgomery_product(test[v], test[v], g.p[v], g.inverse[v]);
            }
        }
        const __m512i round = _mm512_set1_epi16(static_cast<short>(k));
        for (int v = 0; v < vectors; ++v) {
            if (k > tail[v]) continue;
            const __m512i p = g.p[v], inverse = g.inverse[v];
            const __m512i value = canonical(test[v], p);  // compared from here on
            symbol[v] = _mm512_mask_mov_epi16(symbol[v], _mm512_cmpeq_epi16_mask(twos[v], round), value);
            if (k == tail[v]) continue;  // the first round steps no lane; c stays the generator
            const __mmask32 before_symbol = _mm512_cmpgt_epi16_mask(twos[v], round);  // k < twos
            const __mmask32 step = before_symbol & ~_mm512_cmpeq_epi16_mask(value, g.one[v]);
            root[v] = _mm512_mask_mov_epi16(root[v], step, montgomery_product(root[v], c[v], p, inverse));
            if (k == 1) continue;  // t and c are no longer needed
            const __m512i c_squared = montgomery_product(c[v], c[v], p, inverse);
            t[v] = _mm512_mask_mov_epi16(t[v], step, montgomery_product(t[v], c_squared, p, inverse));
            c[v] = _mm512_mask_mov_epi16(generator[v], before_symbol, c_squared);
        }
    }
    for (int v = 0; v < vectors; ++v) {
        const __m512i p = g.p[v];
        const __m512i out = canonical(montgomery_product(root[v], _mm512_set1_epi16(1), p, g.inverse[v]), p);
        store_pair(blocks + 2 * v, g.x[v], symbol[v], out, g.one[v], symbols);
    }
}

template <int vectors>
CLASSNO_AVX512 inline void pass_group(const prime_lane_block* blocks, std::uint32_t D, prime_symbols& symbols) {
    vector_group<vectors> group;
    power_phase(blocks, D, group);
    finish_group(blocks, group, symbols);
}

// Four vectors a group where the blocks allow, else two (a whole number of
// groups of 4 blocks).
CLASSNO_AVX512 __attribute__((noinline)) void pass(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    int b = 0;
    for (; b + 8 <= block_count; b += 8) pass_group<4>(&table.blocks[b], D, symbols);
    for (; b < block_count; b += 4) pass_group<2>(&table.blocks[b], D, symbols);
}
}  // namespace

#ifndef CLASSNO_AVX512_EMULATED
bool processor_has_avx512bw() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
}
#endif

void prime_pass_avx512(std::uint32_t D, int block_count, prime_symbols& symbols) {
    pass(D, block_count, symbols);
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
