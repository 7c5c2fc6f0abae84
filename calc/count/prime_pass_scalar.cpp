#include "calc/count/prime_pass_scalar.h"

// Plain C++ over arrays of 16-bit lanes, every step a loop across the lanes
// without branches: compilers turn those loops into whatever vectors the
// target has (SSE2 on any x86-64, NEON, WebAssembly SIMD), and where it has
// none the lanes' independent chains of products still overlap.
#if defined(__GNUC__) && !defined(__clang__)
// GCC would reorder the loops over rounds and lanes into scalar code.
#pragma GCC optimize("no-loop-unroll-and-jam", "no-loop-interchange")
#endif

namespace {
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Four blocks at a time, as the chunks allow: with 8 lanes to a vector,
// 16 lanes give only two chains of products, too few to hide the latency
// of one product's three multiplications.
constexpr int blocks_together = 4;
constexpr int lanes = lanes_per_block * blocks_together;
static_assert(lanes_per_block_group / lanes_per_block % blocks_together == 0,
              "whole chunks hold whole groups of blocks");

// a * b / 2^16 mod p for a < 2^16, b < p < 2^15: the product is below
// p * 2^16, so high - (m * p) / 2^16 lands in (-p, p), and as a signed
// 16-bit value its sign says whether to add p.
inline u16 montgomery_product(u16 a, u16 b, u16 p, u16 inverse) {
    const u32 product = u32{a} * b;
    const u16 m = static_cast<u16>(static_cast<u16>(product) * inverse);
    const u16 high = static_cast<u16>(product >> 16);
    const u16 m_p_high = static_cast<u16>((u32{m} * p) >> 16);
    const u16 value = static_cast<u16>(high - m_p_high);
    const u16 wrapped = static_cast<u16>(0u - (value >> 15));
    return static_cast<u16>(value + (p & wrapped));
}

// when ? a : b, with both read: a plain select that compilers keep free of
// branches.
inline u16 choose(bool when, u16 a, u16 b) {
    const u16 mask = static_cast<u16>(0u - static_cast<u16>(when));
    return static_cast<u16>((a & mask) | (b & static_cast<u16>(~mask)));
}

// 1, x, x^2 or x^3 for a digit below 4.
inline u16 power_of_digit(u16 digit, u16 one, u16 x, u16 x_squared, u16 x_cubed) {
    const bool odd = (digit & 1u) != 0;
    return choose((digit & 2u) != 0, choose(odd, x_cubed, x_squared), choose(odd, x, one));
}

// The group's lanes and their constants, copied side by side.
struct lane_group {
    u16 p[lanes], inverse[lanes], one[lanes], generator[lanes], exponent[lanes], twos[lanes];
    int exponent_bits, most_twos;
};

void load_group(const prime_lane_block* blocks, lane_group& group, u16 x[lanes], u32 D) {
    const u16 D_high = static_cast<u16>(D >> 16), D_low = static_cast<u16>(D & 0xFFFFu);
    group.exponent_bits = 0;
    group.most_twos = 0;
    for (int b = 0; b < blocks_together; ++b) {
        const prime_lane_block& block = blocks[b];
        u16* const p = group.p + b * lanes_per_block;
        u16* const inverse = group.inverse + b * lanes_per_block;
        u16* const block_x = x + b * lanes_per_block;
        for (int l = 0; l < lanes_per_block; ++l) {
            p[l] = block.prime[l];
            inverse[l] = block.inverse[l];
            group.one[b * lanes_per_block + l] = block.one[l];
            group.generator[b * lanes_per_block + l] = block.generator[l];
            group.exponent[b * lanes_per_block + l] = block.exponent[l];
            group.twos[b * lanes_per_block + l] = block.twos[l];
            // D * R mod p from D = D_high * 2^16 + D_low; then -D.
            u16 d = static_cast<u16>(montgomery_product(D_high, block.r_cubed[l], p[l], inverse[l]) +
                                     montgomery_product(D_low, block.r_squared[l], p[l], inverse[l]));
            d = choose(d >= p[l], static_cast<u16>(d - p[l]), d);
            block_x[l] = choose(d == 0, 0, static_cast<u16>(p[l] - d));
        }
        if (block.exponent_bits > group.exponent_bits) group.exponent_bits = block.exponent_bits;
        if (block.most_twos > group.most_twos) group.most_twos = block.most_twos;
    }
}

// y = x^e, e the lanes' exponents, left to right two bits at a time: two
// squarings and one product by 1, x, x^2 or x^3 for each pair of bits,
// about 1.5 products a bit where the binary method takes 2.
void power(const lane_group& group, const u16 x[lanes], u16 y[lanes]) {
    const int pairs = (group.exponent_bits + 1) / 2;
    if (pairs == 0) {
        for (int l = 0; l < lanes; ++l) y[l] = group.one[l];
        return;
    }
    u16 x_squared[lanes], x_cubed[lanes];
    int shift = 2 * (pairs - 1);
    for (int l = 0; l < lanes; ++l) {
        const u16 p = group.p[l], inverse = group.inverse[l];
        x_squared[l] = montgomery_product(x[l], x[l], p, inverse);
        x_cubed[l] = montgomery_product(x_squared[l], x[l], p, inverse);
        const u16 digit = static_cast<u16>((group.exponent[l] >> shift) & 3u);
        y[l] = power_of_digit(digit, group.one[l], x[l], x_squared[l], x_cubed[l]);
    }
    while (shift > 0) {
        shift -= 2;
        for (int l = 0; l < lanes; ++l) {
            const u16 p = group.p[l], inverse = group.inverse[l];
            const u16 digit = static_cast<u16>((group.exponent[l] >> shift) & 3u);
            const u16 factor = power_of_digit(digit, group.one[l], x[l], x_squared[l], x_cubed[l]);
            u16 value = montgomery_product(y[l], y[l], p, inverse);
            value = montgomery_product(value, value, p, inverse);
            y[l] = montgomery_product(value, factor, p, inverse);
        }
    }
}

// From y = x^((q - 1) / 2): root = x^((q + 1) / 2) and t = x^q, root^2 =
// x * t. Tonelli-Shanks in rounds k = most_twos .. 1: in the round k = twos
// the test value t^(2^(k-1)) is the symbol x^((p-1)/2); in each later round
// it is -1 when t has order 2^k, and then root *= c, t *= c^2 halve that
// order. Kinds and roots go to `symbols`.
void finish_group(const prime_lane_block* blocks, const lane_group& group, const u16 x[lanes], const u16 y[lanes],
                  prime_symbols& symbols) {
    u16 root[lanes], t[lanes], c[lanes], symbol[lanes], test[lanes];
    for (int l = 0; l < lanes; ++l) {
        const u16 p = group.p[l], inverse = group.inverse[l];
        root[l] = montgomery_product(y[l], x[l], p, inverse);
        t[l] = montgomery_product(y[l], root[l], p, inverse);
        c[l] = group.generator[l];
        symbol[l] = 0;
    }
    for (int k = group.most_twos; k >= 1; --k) {
        for (int l = 0; l < lanes; ++l) test[l] = t[l];
        for (int j = 0; j < k - 1; ++j) {
            for (int l = 0; l < lanes; ++l) test[l] = montgomery_product(test[l], test[l], group.p[l], group.inverse[l]);
        }
        const u16 round = static_cast<u16>(k);
        if (k > 1) {
            for (int l = 0; l < lanes; ++l) {
                const u16 p = group.p[l], inverse = group.inverse[l];
                const u16 twos = group.twos[l];
                symbol[l] = choose(twos == round, test[l], symbol[l]);
                const bool step = (twos > round) & (test[l] != group.one[l]);
                const u16 c_squared = montgomery_product(c[l], c[l], p, inverse);
                const u16 stepped_root = montgomery_product(root[l], c[l], p, inverse);
                const u16 stepped_t = montgomery_product(t[l], c_squared, p, inverse);
                root[l] = choose(step, stepped_root, root[l]);
                t[l] = choose(step, stepped_t, t[l]);
                c[l] = choose(twos > round, c_squared, group.generator[l]);
            }
        } else {
            // The last round: t and c are no longer needed.
            for (int l = 0; l < lanes; ++l) {
                const u16 twos = group.twos[l];
                symbol[l] = choose(twos == 1, test[l], symbol[l]);
                const bool step = (twos > 1) & (test[l] != group.one[l]);
                const u16 stepped_root = montgomery_product(root[l], c[l], group.p[l], group.inverse[l]);
                root[l] = choose(step, stepped_root, root[l]);
            }
        }
    }
    static_assert(pass_inert == 0 && pass_ramified == 1 && pass_split == 2, "kinds as bits");
    u16 kinds[lanes], roots[lanes];
    u16 any_ramified = 0;
    for (int l = 0; l < lanes; ++l) {
        // x = 0 gives the symbol 0, never 1.
        kinds[l] = static_cast<u16>((x[l] == 0) | ((symbol[l] == group.one[l]) << 1));
        any_ramified |= static_cast<u16>(x[l] == 0);
        roots[l] = montgomery_product(root[l], 1, group.p[l], group.inverse[l]);
    }
    for (int b = 0; b < blocks_together; ++b) {
        const prime_lane_block& block = blocks[b];
        for (int l = 0; l < lanes_per_block; ++l) {
            const u32 index = block.index[l];
            symbols.kind[index] = static_cast<std::uint8_t>(kinds[b * lanes_per_block + l]);
            symbols.root[index] = roots[b * lanes_per_block + l];
        }
    }
    if (any_ramified) {
        for (int b = 0; b < blocks_together; ++b) {
            for (int l = 0; l < lanes_per_block; ++l) {
                if (kinds[b * lanes_per_block + l] == pass_ramified) note_ramified(symbols, blocks[b].index[l]);
            }
        }
    }
}
}  // namespace

void prime_pass_scalar(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    for (int b = 0; b < block_count; b += blocks_together) {
        lane_group group;
        u16 x[lanes], y[lanes];
        load_group(&table.blocks[b], group, x, D);
        power(group, x, y);
        finish_group(&table.blocks[b], group, x, y, symbols);
    }
}
