#include "calc/count/prime_pass/prime_pass_avx2.h"

#if CLASSNO_AVX2_PRIME_PASS

#include <immintrin.h>

// The same steps as the portable pass (prime_pass_portable.cpp), one block of
// 16 primes to a vector of 16-bit lanes.
namespace {
#define CLASSNO_AVX2 __attribute__((target("avx2")))

// D / 2^16 mod p, lane by lane, in (-p, 2^15) for D < 2^31: the Montgomery
// reduction of D itself. D - m * p with m = D * p^-1 mod 2^16 is a multiple
// of 2^16 whose high half is D's high half less that of m * p, so D's high
// half needs no product.
CLASSNO_AVX2 inline __m256i reduced_D(__m256i D_high, __m256i D_low, __m256i p, __m256i inverse) {
    return _mm256_sub_epi16(D_high, _mm256_mulhi_epu16(_mm256_mullo_epi16(D_low, inverse), p));
}

// a * b / 2^16 mod p in (-p, p) for |a| < 2^15 and a table constant b in
// [0, p), b_over_p = b * p^-1 mod 2^16: the low half of a * b * p^-1 in one
// product.
CLASSNO_AVX2 inline __m256i product_by_constant(__m256i a, __m256i b, __m256i b_over_p, __m256i p) {
    return _mm256_sub_epi16(_mm256_mulhi_epi16(a, b), _mm256_mulhi_epi16(_mm256_mullo_epi16(a, b_over_p), p));
}

// The products of the pass itself take and give signed residues in
// (-p, p), without a correction, as in the portable pass.
CLASSNO_AVX2 inline __m256i montgomery_product(__m256i a, __m256i b, __m256i p, __m256i inverse) {
    __m256i low = _mm256_mullo_epi16(a, b);
    __m256i m = _mm256_mullo_epi16(low, inverse);
    return _mm256_sub_epi16(_mm256_mulhi_epi16(a, b), _mm256_mulhi_epi16(m, p));
}

// a / 2^16 mod p in (-p, p), a in (-p, p): the product by 1, whose low
// half is a itself and whose high half is a's sign.
CLASSNO_AVX2 inline __m256i out_of_montgomery_form(__m256i a, __m256i p, __m256i inverse) {
    return _mm256_sub_epi16(_mm256_srai_epi16(a, 15), _mm256_mulhi_epi16(_mm256_mullo_epi16(a, inverse), p));
}

// The representative in [0, p) of a residue in (-p, p).
CLASSNO_AVX2 inline __m256i canonical(__m256i value, __m256i p) {
    return _mm256_add_epi16(value, _mm256_and_si256(p, _mm256_srai_epi16(value, 15)));
}

CLASSNO_AVX2 inline __m256i load(const std::uint16_t* lanes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lanes));
}

// Four blocks side by side: each product waits on the one before it in its
// chain, so several blocks' chains keep the multipliers busy.
constexpr int blocks_together = 4;

// The kinds and roots of the last group, in lane order, until they are
// written to prime order. Those scalar stores go out one block at a time
// between the next group's vector products, so that the two overlap
// instead of each waiting on the other.
struct pending_lanes {
    // Each entry a kind in its low half and the root in its high half, in
    // the order of entry_lane: one load for the two stores.
    alignas(32) std::uint32_t kind_and_root[blocks_together][lanes_per_block];
    const prime_lane_block* blocks[blocks_together];
    int next, count;
};

// The lane of each entry: the kinds and roots are interleaved within each
// 128-bit half, the low four lanes of both halves first.
constexpr int entry_lane[lanes_per_block] = {0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15};

inline void write_pending_block(pending_lanes& pending, prime_symbols& symbols) {
    const int v = pending.next++;
    const std::uint16_t* const index = pending.blocks[v]->index;
    for (int e = 0; e < lanes_per_block; ++e) {
        const std::uint32_t entry = pending.kind_and_root[v][e];
        const std::uint16_t i = index[entry_lane[e]];
        symbols.kind[i] = static_cast<std::uint8_t>(entry);
        symbols.root[i] = static_cast<std::uint16_t>(entry >> 16);
    }
}

// x = -D mod p and y = x^((q - 1) / 2), in Montgomery form, for each block
// (x^((q + 1) / 2), the root, where every p of the block is 3 mod 4):
// left to right two bits at a time, two squarings and one product by 1, x,
// x^2 or x^3 for each pair of bits. Each exponent is shifted up so that its
// current pair sits in the top two bits, whose sign masks pick the factor.
// The factor is picked with ands and xors of values xored together before
// the loop, not with byte blends: on this processor's family the blends
// share the one vector multiplier's pipe, and this loop is bound by it.
CLASSNO_AVX2 void power_phase(const prime_lane_block* const* blocks, __m256i D_high,
                              __m256i D_low, __m256i x[blocks_together], __m256i y[blocks_together],
                              pending_lanes& pending, prime_symbols& symbols) {
    __m256i p[blocks_together], inverse[blocks_together], exponent[blocks_together], one[blocks_together];
    // The factor without blends, from the pair's bit masks low and high:
    // one ^ (low & one_x) is 1 or x; one_squared ^ (low & one_x_squared_cubed)
    // is its xor with x^2 or x^3, which high then adds in or leaves out.
    __m256i one_x[blocks_together], one_squared[blocks_together], one_x_squared_cubed[blocks_together];
    int exponent_bits = 0;
    for (int v = 0; v < blocks_together; ++v) {
        const prime_lane_block& block = *blocks[v];
        const int bits = block.most_twos == 1 ? block.root_exponent_bits : block.exponent_bits;
        if (bits > exponent_bits) exponent_bits = bits;
    }
    const int pairs = (exponent_bits + 1) / 2;
    const __m128i exponent_shift = _mm_cvtsi32_si128(16 - 2 * pairs);
    for (int v = 0; v < blocks_together; ++v) {
        const prime_lane_block& block = *blocks[v];
        p[v] = load(block.prime);
        inverse[v] = load(block.inverse);
        exponent[v] =
            _mm256_sll_epi16(load(block.most_twos == 1 ? block.root_exponent : block.exponent), exponent_shift);
        one[v] = load(block.one);
        // (D / 2^16) * 2^48 / 2^16 = D * 2^16 mod p: D in Montgomery form.
        const __m256i d = product_by_constant(reduced_D(D_high, D_low, p[v], inverse[v]), load(block.r_cubed),
                                              load(block.r_cubed_over_p), p[v]);
        x[v] = canonical(_mm256_sub_epi16(_mm256_setzero_si256(), d), p[v]);
        const __m256i base_squared = montgomery_product(x[v], x[v], p[v], inverse[v]);
        const __m256i base_cubed = montgomery_product(base_squared, x[v], p[v], inverse[v]);
        one_x[v] = _mm256_xor_si256(one[v], x[v]);
        one_squared[v] = _mm256_xor_si256(one[v], base_squared);
        one_x_squared_cubed[v] = _mm256_xor_si256(one_x[v], _mm256_xor_si256(base_squared, base_cubed));
        y[v] = one[v];
    }
    // The first pair's factor is y itself; each later pair squares y twice.
    for (int pair = 0; pair < pairs; ++pair) {
        for (int v = 0; v < blocks_together; ++v) {
            const __m256i high_bit = _mm256_srai_epi16(exponent[v], 15);
            const __m256i low_bit = _mm256_srai_epi16(_mm256_slli_epi16(exponent[v], 1), 15);
            exponent[v] = _mm256_slli_epi16(exponent[v], 2);
            const __m256i one_or_x = _mm256_xor_si256(one[v], _mm256_and_si256(low_bit, one_x[v]));
            const __m256i other = _mm256_xor_si256(one_squared[v], _mm256_and_si256(low_bit, one_x_squared_cubed[v]));
            const __m256i factor = _mm256_xor_si256(one_or_x, _mm256_and_si256(high_bit, other));
            if (pair == 0) {
                y[v] = factor;
            } else {
                const __m256i square = montgomery_product(y[v], y[v], p[v], inverse[v]);
                y[v] = montgomery_product(montgomery_product(square, square, p[v], inverse[v]), factor, p[v],
                                          inverse[v]);
            }
        }
        if (pending.next < pending.count) write_pending_block(pending, symbols);
    }
    while (pending.next < pending.count) write_pending_block(pending, symbols);
}

// The kinds and the roots (out of Montgomery form) in lane order; the
// ramified lanes noted.
CLASSNO_AVX2 inline void store_kinds_and_roots(const prime_lane_block& block, __m256i ramified, __m256i split,
                                               __m256i root, std::uint32_t* kinds_and_roots,
                                               prime_symbols& symbols) {
    const __m256i p = load(block.prime);
    // The two masks never share a lane: 0 - (-1) is kind_ramified.
    static_assert(kind_inert == 0 && kind_ramified == 1, "the kinds the masks give");
    const __m256i kind = _mm256_sub_epi16(_mm256_and_si256(split, _mm256_set1_epi16(kind_split)), ramified);
    const __m256i plain_root = canonical(out_of_montgomery_form(root, p, load(block.inverse)), p);
    _mm256_store_si256(reinterpret_cast<__m256i*>(kinds_and_roots), _mm256_unpacklo_epi16(kind, plain_root));
    _mm256_store_si256(reinterpret_cast<__m256i*>(kinds_and_roots + 8), _mm256_unpackhi_epi16(kind, plain_root));
    if (!_mm256_testz_si256(ramified, ramified)) {
        const unsigned lanes = static_cast<unsigned>(_mm256_movemask_epi8(ramified));
        for (int l = 0; l < lanes_per_block; ++l) {
            if ((lanes >> (2 * l)) & 1u) note_ramified(symbols, block.index[l]);
        }
    }
}

// Whether a residue in (-p, p) is 1 or -1 in Montgomery form: its absolute
// value is then R mod p or p - (R mod p).
CLASSNO_AVX2 inline __m256i plus_or_minus_one(__m256i value, __m256i one, __m256i p) {
    const __m256i size = _mm256_abs_epi16(value);
    return _mm256_or_si256(_mm256_cmpeq_epi16(size, one), _mm256_cmpeq_epi16(size, _mm256_sub_epi16(p, one)));
}

// From x and y: the Tonelli-Shanks tail, the kinds and the roots. Where
// every lane's p is 3 mod 4, y = x^((p + 1) / 4) is the root already.
CLASSNO_AVX2 void finish_block(const prime_lane_block& block, __m256i x, __m256i y,
                               std::uint32_t* kinds_and_roots, prime_symbols& symbols) {
    const __m256i p = load(block.prime);
    const __m256i inverse = load(block.inverse);
    const __m256i one = load(block.one);
    const __m256i twos = load(block.twos);
    const __m256i generator = load(block.generator);
    const __m256i zero = _mm256_setzero_si256();

    if (block.most_twos == 1) {
        // y is the root; its square is x where -D is a square, else -x.
        const __m256i square = canonical(montgomery_product(y, y, p, inverse), p);
        const __m256i ramified = _mm256_cmpeq_epi16(x, zero);
        const __m256i split = _mm256_andnot_si256(ramified, _mm256_cmpeq_epi16(square, x));
        store_kinds_and_roots(block, ramified, split, y, kinds_and_roots, symbols);
        return;
    }
    __m256i root = montgomery_product(y, x, p, inverse);
    __m256i t = montgomery_product(y, root, p, inverse);
    // Round k gives the symbols of the lanes with twos = k and steps the
    // lanes with twos > k. t^(2^(k - 1)) is then 1 or -1 (for a square -D;
    // otherwise the lane's root is not read), so t^(2^(k - 2)) being 1 or -1
    // tells the same, one squaring sooner. The first round, k = most_twos,
    // steps no lane, and c starts from the generator.
    const int most_twos = block.most_twos;
    __m256i test = t;
    for (int j = 0; j < most_twos - 2; ++j) test = montgomery_product(test, test, p, inverse);
    __m256i split = _mm256_and_si256(plus_or_minus_one(test, one, p),
                                     _mm256_cmpeq_epi16(twos, _mm256_set1_epi16(static_cast<short>(most_twos))));
    __m256i c = generator;
    for (int k = most_twos - 1; k >= 1; --k) {
        test = t;
        for (int j = 0; j < k - 2; ++j) test = montgomery_product(test, test, p, inverse);
        // At k = 1 the test is t itself, which must be 1.
        const __m256i no_step =
            k == 1 ? _mm256_cmpeq_epi16(canonical(test, p), one) : plus_or_minus_one(test, one, p);
        const __m256i round = _mm256_set1_epi16(static_cast<short>(k));
        split = _mm256_or_si256(split, _mm256_and_si256(no_step, _mm256_cmpeq_epi16(twos, round)));
        const __m256i before_symbol = _mm256_cmpgt_epi16(twos, round);  // k < twos
        const __m256i step = _mm256_andnot_si256(no_step, before_symbol);
        root = _mm256_blendv_epi8(root, montgomery_product(root, c, p, inverse), step);
        if (k == 1) break;  // t and c are no longer needed
        const __m256i c_squared = montgomery_product(c, c, p, inverse);
        t = _mm256_blendv_epi8(t, montgomery_product(t, c_squared, p, inverse), step);
        c = _mm256_blendv_epi8(generator, c_squared, before_symbol);
    }

    // Where x = 0, t = 0 is neither 1 nor -1: no ramified lane is split.
    store_kinds_and_roots(block, _mm256_cmpeq_epi16(x, zero), split, root, kinds_and_roots, symbols);
}
}  // namespace

bool processor_has_avx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

CLASSNO_AVX2 void prime_pass_avx2(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    const __m256i D_high = _mm256_set1_epi16(static_cast<short>(D >> 16));
    const __m256i D_low = _mm256_set1_epi16(static_cast<short>(D & 0xFFFFu));
    static_assert(lanes_per_block_group / lanes_per_block % blocks_together == 0,
                  "whole chunks hold whole groups of blocks");
    pending_lanes pending;
    pending.next = pending.count = 0;
    for (int b = 0; b < block_count; b += blocks_together) {
        const prime_lane_block* blocks[blocks_together];
        for (int v = 0; v < blocks_together; ++v) blocks[v] = &table.blocks[b + v];
        __m256i x[blocks_together], y[blocks_together];
        power_phase(blocks, D_high, D_low, x, y, pending, symbols);
        for (int v = 0; v < blocks_together; ++v) {
            pending.blocks[v] = blocks[v];
            finish_block(*blocks[v], x[v], y[v], pending.kind_and_root[v], symbols);
        }
        pending.next = 0;
        pending.count = blocks_together;
    }
    while (pending.next < pending.count) write_pending_block(pending, symbols);
}

#endif
