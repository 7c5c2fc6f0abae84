#include "calc/count/prime_pass/prime_pass_wasm_simd.h"

#if CLASSNO_WASM_SIMD_PRIME_PASS

#include <wasm_simd128.h>

// The steps of the AVX2 pass (prime_pass_avx2.cpp) on vectors of 8 lanes.
// WebAssembly has no high half of a 16-bit product: it comes from the two
// widening products of the halves, their high halves shuffled together.
namespace {
constexpr int vectors_a_block = lanes_per_block / 8;
constexpr int blocks_together = 4;
constexpr int vectors = vectors_a_block * blocks_together;

inline v128_t high_half_signed(v128_t a, v128_t b) {
    return wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(a, b), wasm_i32x4_extmul_high_i16x8(a, b), 1, 3, 5, 7, 9,
                              11, 13, 15);
}

inline v128_t high_half_unsigned(v128_t a, v128_t b) {
    return wasm_i16x8_shuffle(wasm_u32x4_extmul_low_u16x8(a, b), wasm_u32x4_extmul_high_u16x8(a, b), 1, 3, 5, 7, 9,
                              11, 13, 15);
}

// a * b / 2^16 mod p in [0, p), for a < 2^16 and a table constant b < p <
// 2^15, b_over_p = b * p^-1 mod 2^16 (reducing D).
inline v128_t unsigned_montgomery_product(v128_t a, v128_t b, v128_t b_over_p, v128_t p) {
    const v128_t m = wasm_i16x8_mul(a, b_over_p);
    const v128_t value = wasm_i16x8_sub(high_half_unsigned(a, b), high_half_unsigned(m, p));
    return wasm_u16x8_min(value, wasm_i16x8_add(value, p));
}

// Signed residues in (-p, p) in and out, without a correction.
inline v128_t montgomery_product(v128_t a, v128_t b, v128_t p, v128_t inverse) {
    const v128_t m = wasm_i16x8_mul(wasm_i16x8_mul(a, b), inverse);
    return wasm_i16x8_sub(high_half_signed(a, b), high_half_signed(m, p));
}

// The representative in [0, p) of a residue in (-p, p).
inline v128_t canonical(v128_t value, v128_t p) { return wasm_i16x8_add(value, wasm_v128_and(p, wasm_i16x8_shr(value, 15))); }

// when ? a : b, lane by lane, for masks of whole lanes.
inline v128_t choose(v128_t when, v128_t a, v128_t b) { return wasm_v128_bitselect(a, b, when); }

inline v128_t load(const std::uint16_t* lanes, int half) { return wasm_v128_load(lanes + 8 * half); }

struct vector_group {
    v128_t p[vectors], inverse[vectors], one[vectors], x[vectors], y[vectors];
};

// x = -D mod p in Montgomery form and y = x^((q - 1) / 2), two bits at a
// time from the top, as in the AVX2 pass.
void power_phase(const prime_lane_block* blocks, std::uint32_t D, vector_group& g) {
    const v128_t D_high = wasm_i16x8_splat(static_cast<std::int16_t>(D >> 16));
    const v128_t D_low = wasm_i16x8_splat(static_cast<std::int16_t>(D & 0xFFFFu));
    // Where every p of a block is 3 mod 4, its power is x^((q + 1) / 2),
    // the root itself.
    int exponent_bits = 0;
    for (int b = 0; b < blocks_together; ++b) {
        const int bits = blocks[b].most_twos == 1 ? blocks[b].root_exponent_bits : blocks[b].exponent_bits;
        if (bits > exponent_bits) exponent_bits = bits;
    }
    const int pairs = (exponent_bits + 1) / 2;
    v128_t exponent[vectors], x_squared[vectors], x_cubed[vectors];
    for (int v = 0; v < vectors; ++v) {
        const prime_lane_block& block = blocks[v / vectors_a_block];
        const int half = v % vectors_a_block;
        const v128_t p = g.p[v] = load(block.prime, half);
        const v128_t inverse = g.inverse[v] = load(block.inverse, half);
        g.one[v] = load(block.one, half);
        exponent[v] =
            wasm_i16x8_shl(load(block.most_twos == 1 ? block.root_exponent : block.exponent, half), 16 - 2 * pairs);
        v128_t d = wasm_i16x8_add(
            unsigned_montgomery_product(D_high, load(block.r_cubed, half), load(block.r_cubed_over_p, half), p),
            unsigned_montgomery_product(D_low, load(block.r_squared, half), load(block.r_squared_over_p, half), p));
        d = wasm_u16x8_min(d, wasm_i16x8_sub(d, p));
        v128_t x = wasm_i16x8_sub(p, d);
        x = g.x[v] = wasm_u16x8_min(x, wasm_i16x8_sub(x, p));  // p - 0 becomes 0
        x_squared[v] = montgomery_product(x, x, p, inverse);
        x_cubed[v] = montgomery_product(x_squared[v], x, p, inverse);
        g.y[v] = g.one[v];
    }
    for (int pair = 0; pair < pairs; ++pair) {
        for (int v = 0; v < vectors; ++v) {
            const v128_t high_bit = wasm_i16x8_shr(exponent[v], 15);
            const v128_t low_bit = wasm_i16x8_shr(wasm_i16x8_shl(exponent[v], 1), 15);
            exponent[v] = wasm_i16x8_shl(exponent[v], 2);
            const v128_t factor = choose(high_bit, choose(low_bit, x_cubed[v], x_squared[v]),
                                         choose(low_bit, g.x[v], g.one[v]));
            if (pair == 0) {
                g.y[v] = factor;
            } else {
                const v128_t p = g.p[v], inverse = g.inverse[v];
                const v128_t square = montgomery_product(g.y[v], g.y[v], p, inverse);
                g.y[v] = montgomery_product(montgomery_product(square, square, p, inverse), factor, p, inverse);
            }
        }
    }
}

// Kinds and roots of one block's half to `symbols`, by prime index.
void store_half(const prime_lane_block& block, int half, v128_t x, v128_t symbol, v128_t root, v128_t one,
                prime_symbols& symbols) {
    static_assert(kind_inert == 0 && kind_ramified == 1 && kind_split == 2, "kinds as bits");
    const v128_t ramified = wasm_i16x8_eq(x, wasm_i16x8_splat(0));
    const v128_t split = wasm_i16x8_eq(symbol, one);
    const v128_t kind = wasm_v128_or(wasm_v128_and(ramified, wasm_i16x8_splat(kind_ramified)),
                                     wasm_v128_and(split, wasm_i16x8_splat(kind_split)));
    alignas(16) std::uint16_t kinds[8], roots[8];
    wasm_v128_store(kinds, kind);
    wasm_v128_store(roots, root);
    const std::uint16_t* index = block.index + 8 * half;
    for (int l = 0; l < 8; ++l) {
        symbols.kind[index[l]] = static_cast<std::uint8_t>(kinds[l]);
        symbols.root[index[l]] = roots[l];
    }
    if (wasm_v128_any_true(ramified)) {
        for (int l = 0; l < 8; ++l) {
            if (kinds[l] == kind_ramified) note_ramified(symbols, index[l]);
        }
    }
}

// root = x^((q + 1) / 2), t = x^q, then Tonelli-Shanks in rounds
// k = most_twos .. 1 as on the other paths, each block to its own longest
// (the first round steps no lane); or, where every p of a block is 3 mod 4,
// the root itself.
void finish_group(const prime_lane_block* blocks, const vector_group& g, prime_symbols& symbols) {
    v128_t root[vectors], t[vectors], c[vectors], symbol[vectors], twos[vectors], generator[vectors];
    int most_twos[vectors], longest = 0;
    for (int v = 0; v < vectors; ++v) {
        const prime_lane_block& block = blocks[v / vectors_a_block];
        const int half = v % vectors_a_block;
        const v128_t p = g.p[v], inverse = g.inverse[v];
        symbol[v] = wasm_i16x8_splat(0);
        if (block.most_twos == 1) {
            // y is the root; its square is x (in [0, p)) where -D is a
            // square, else -x.
            root[v] = g.y[v];
            const v128_t square = canonical(montgomery_product(g.y[v], g.y[v], p, inverse), p);
            const v128_t split = wasm_v128_andnot(wasm_i16x8_eq(square, g.x[v]), wasm_i16x8_eq(g.x[v], symbol[v]));
            symbol[v] = wasm_v128_and(split, g.one[v]);
            t[v] = c[v] = generator[v] = twos[v] = wasm_i16x8_splat(0);  // unused
            most_twos[v] = 0;
            continue;
        }
        root[v] = montgomery_product(g.y[v], g.x[v], p, inverse);
        t[v] = montgomery_product(g.y[v], root[v], p, inverse);
        generator[v] = c[v] = load(block.generator, half);
        twos[v] = load(block.twos, half);
        most_twos[v] = block.most_twos;
        if (most_twos[v] > longest) longest = most_twos[v];
    }
    for (int k = longest; k >= 1; --k) {
        v128_t test[vectors];
        for (int v = 0; v < vectors; ++v) test[v] = t[v];
        for (int j = 0; j < k - 1; ++j) {
            for (int v = 0; v < vectors; ++v) {
                if (k <= most_twos[v]) test[v] = montgomery_product(test[v], test[v], g.p[v], g.inverse[v]);
            }
        }
        const v128_t round = wasm_i16x8_splat(static_cast<std::int16_t>(k));
        for (int v = 0; v < vectors; ++v) {
            if (k > most_twos[v]) continue;
            const v128_t p = g.p[v], inverse = g.inverse[v];
            const v128_t value = canonical(test[v], p);  // compared from here on
            symbol[v] = choose(wasm_i16x8_eq(twos[v], round), value, symbol[v]);
            if (k == most_twos[v]) continue;  // the first round steps no lane; c stays the generator
            const v128_t before_symbol = wasm_i16x8_gt(twos[v], round);  // k < twos
            const v128_t step = wasm_v128_andnot(before_symbol, wasm_i16x8_eq(value, g.one[v]));
            root[v] = choose(step, montgomery_product(root[v], c[v], p, inverse), root[v]);
            if (k == 1) continue;  // t and c are no longer needed
            const v128_t c_squared = montgomery_product(c[v], c[v], p, inverse);
            t[v] = choose(step, montgomery_product(t[v], c_squared, p, inverse), t[v]);
            c[v] = choose(before_symbol, c_squared, generator[v]);
        }
    }
    for (int v = 0; v < vectors; ++v) {
        const v128_t p = g.p[v];
        const v128_t out = canonical(montgomery_product(root[v], wasm_i16x8_splat(1), p, g.inverse[v]), p);
        store_half(blocks[v / vectors_a_block], v % vectors_a_block, g.x[v], symbol[v], out, g.one[v], symbols);
    }
}
}  // namespace

void prime_pass_wasm_simd(std::uint32_t D, int block_count, prime_symbols& symbols) {
    static_assert(lanes_per_block_group / lanes_per_block % blocks_together == 0, "whole chunks hold whole groups");
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    for (int b = 0; b < block_count; b += blocks_together) {
        vector_group group;
        power_phase(&table.blocks[b], D, group);
        finish_group(&table.blocks[b], group, symbols);
    }
}

#endif
