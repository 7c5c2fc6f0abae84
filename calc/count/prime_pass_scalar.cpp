#include "calc/count/prime_pass_scalar.h"

namespace {
constexpr int lanes = lanes_per_block;

// a * b / 2^16 mod p for a < 2^16, b < p < 2^15: the product is below
// p * 2^16, so the Montgomery quotient lands in (-p, p) and one correction
// brings it into [0, p).
inline std::uint32_t montgomery_product(std::uint32_t a, std::uint32_t b, std::uint32_t p,
                                        std::uint32_t inverse) {
    std::uint32_t product = a * b;
    std::uint32_t m = (product * inverse) & 0xFFFFu;
    std::int32_t value = static_cast<std::int32_t>(product >> 16) - static_cast<std::int32_t>((m * p) >> 16);
    return static_cast<std::uint32_t>(value < 0 ? value + static_cast<std::int32_t>(p) : value);
}

// The steps run across all 16 lanes in turn, so that the lanes' independent
// chains of products overlap in the processor.
void block_symbols(const prime_lane_block& block, std::uint32_t D, prime_symbols& symbols) {
    std::uint32_t p[lanes], inverse[lanes], x[lanes], y[lanes], base[lanes];
    const std::uint32_t D_high = D >> 16, D_low = D & 0xFFFFu;
    for (int l = 0; l < lanes; ++l) {
        p[l] = block.prime[l];
        inverse[l] = block.inverse[l];
        // D * R mod p from D = D_high * 2^16 + D_low; then -D.
        std::uint32_t d = montgomery_product(D_high, block.r_cubed[l], p[l], inverse[l]) +
                          montgomery_product(D_low, block.r_squared[l], p[l], inverse[l]);
        if (d >= p[l]) d -= p[l];
        x[l] = d == 0 ? 0 : p[l] - d;
        y[l] = block.one[l];
        base[l] = x[l];
    }
    // y = x^((q - 1) / 2), right to left over the exponent's bits.
    for (int bit = 0; bit < block.exponent_bits; ++bit) {
        for (int l = 0; l < lanes; ++l) {
            std::uint32_t product = montgomery_product(y[l], base[l], p[l], inverse[l]);
            y[l] = (block.exponent[l] >> bit) & 1 ? product : y[l];
            base[l] = montgomery_product(base[l], base[l], p[l], inverse[l]);
        }
    }
    // root = x^((q + 1) / 2) and t = x^q, root^2 = x * t. Tonelli-Shanks in
    // rounds k = most_twos .. 1: in the round k = twos the test value
    // t^(2^(k-1)) is the symbol x^((p-1)/2); in each later round it is -1 when
    // t has order 2^k, and then root *= c, t *= c^2 halve that order.
    std::uint32_t root[lanes], t[lanes], c[lanes], symbol[lanes];
    for (int l = 0; l < lanes; ++l) {
        root[l] = montgomery_product(y[l], x[l], p[l], inverse[l]);
        t[l] = montgomery_product(y[l], root[l], p[l], inverse[l]);
        c[l] = block.generator[l];
        symbol[l] = 0;
    }
    for (int k = block.most_twos; k >= 1; --k) {
        for (int l = 0; l < lanes; ++l) {
            std::uint32_t test = t[l];
            for (int j = 0; j < k - 1; ++j) test = montgomery_product(test, test, p[l], inverse[l]);
            const std::uint32_t twos = block.twos[l];
            if (k == static_cast<int>(twos)) symbol[l] = test;
            const std::uint32_t c_squared = montgomery_product(c[l], c[l], p[l], inverse[l]);
            if (k < static_cast<int>(twos) && test != block.one[l]) {
                root[l] = montgomery_product(root[l], c[l], p[l], inverse[l]);
                t[l] = montgomery_product(t[l], c_squared, p[l], inverse[l]);
            }
            c[l] = k < static_cast<int>(twos) ? c_squared : block.generator[l];
        }
    }
    for (int l = 0; l < lanes; ++l) {
        const std::uint32_t index = block.index[l];
        std::uint8_t kind = x[l] == 0 ? pass_ramified : symbol[l] == block.one[l] ? pass_split : pass_inert;
        symbols.kind[index] = kind;
        if (kind == pass_ramified) note_ramified(symbols, index);
        symbols.root[index] = static_cast<std::uint16_t>(montgomery_product(root[l], 1, p[l], inverse[l]));
    }
}
}  // namespace

void prime_pass_scalar(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    for (int b = 0; b < block_count; ++b) block_symbols(table.blocks[b], D, symbols);
}
