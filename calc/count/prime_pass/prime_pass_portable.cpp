#include "calc/count/prime_pass/prime_pass_portable.h"

#include <cstring>
#include <type_traits>

// Plain C++ over arrays of lanes, every step a loop across the lanes
// without branches: compilers turn those loops into whatever vectors the
// target has (SSE2 on any x86-64, NEON, WebAssembly SIMD), and where it has
// none the lanes' independent chains of products still overlap.
#if defined(__GNUC__) && !defined(__clang__)
// GCC would reorder the loops over rounds and lanes into scalar code.
#pragma GCC optimize("no-loop-unroll-and-jam", "no-loop-interchange")
#endif

namespace {
using u32 = std::uint32_t;

// Two layouts of the lanes. 16-bit lanes, where the compilers find vectors
// of 8 lanes (SSE2, NEON, WebAssembly SIMD) and the high half of each
// 16 x 16-bit product in one instruction: four blocks at a time, as the
// chunks allow, since 16 lanes give only two chains of products, too few
// to hide a product's latency; the power takes all of them at once.
// Machine words, where there are no vectors: no conversions to 16 bits,
// one block at a time, and the power takes 4 lanes at once, whose values
// stay in registers and whose 4 chains keep the multipliers busy.
template <class lane>
struct lane_layout;
// (The 16-bit layout goes unused on targets without vectors.)
template <>
struct lane_layout<std::int16_t> {
    [[maybe_unused]] static constexpr bool vectors = true;
    static constexpr int blocks_together = 4;
    [[maybe_unused]] static constexpr int lanes_a_step = lanes_per_block * blocks_together;
};
template <>
struct lane_layout<std::int32_t> {
    static constexpr bool vectors = false;
    static constexpr int blocks_together = 1;
    static constexpr int lanes_a_step = 4;
};
static_assert(lanes_per_block_group / lanes_per_block % lane_layout<std::int16_t>::blocks_together == 0,
              "whole chunks hold whole groups of blocks");

// The residues mod p in Montgomery form (R = 2^16) are signed, in (-p, p):
// for |a|, |b| < p < 2^15, |a * b| < p * 2^15, so (a * b - m * p) / 2^16
// with m = a * b / p mod 2^16 taken in [-2^15, 2^15) lands in (-p, p)
// again, without a correction. The difference is exact: a * b and m * p
// agree in their low 16 bits.
template <class lane>
inline lane montgomery_product(lane a, lane b, lane p, lane inverse) {
    if constexpr (lane_layout<lane>::vectors) {
        // The high and the low halves of a * b apart, each a pattern the
        // vectorizers know (one multiplication each), so that no 32-bit
        // products are formed.
        const std::int32_t high = (std::int32_t{a} * b) >> 16;
        const u32 low = static_cast<std::uint16_t>(u32{static_cast<std::uint16_t>(a)} * static_cast<std::uint16_t>(b));
        const std::int32_t m = static_cast<std::int16_t>(static_cast<std::uint16_t>(low * static_cast<std::uint16_t>(inverse)));
        return static_cast<lane>(high - ((m * p) >> 16));
    } else {
        const std::int32_t product = std::int32_t{a} * b;
        const u32 low = static_cast<std::uint16_t>(product);
        const std::int32_t m = static_cast<std::int16_t>(static_cast<std::uint16_t>(low * static_cast<std::uint16_t>(inverse)));
        return static_cast<lane>((product >> 16) - ((m * p) >> 16));
    }
}

// The representative in [0, p) of a residue in (-p, p).
template <class lane>
inline lane canonical(lane value, lane p) { return static_cast<lane>(value + (p & (value >> (8 * sizeof(lane) - 1)))); }

// a * b / 2^16 mod p in [0, p) for 0 <= a < 2^16 and a table constant
// 0 <= b < p, b_over_p = b * p^-1 mod 2^16: for reducing D, whose 16-bit
// halves exceed the signed range.
template <class lane>
inline lane unsigned_montgomery_product(std::make_unsigned_t<lane> a, std::uint16_t b, std::uint16_t b_over_p,
                                        lane p) {
    using unsigned_lane = std::make_unsigned_t<lane>;
    const unsigned_lane high = static_cast<unsigned_lane>((u32{a} * b) >> 16);
    const u32 m = static_cast<std::uint16_t>(u32{a} * b_over_p);
    const unsigned_lane m_p_high = static_cast<unsigned_lane>((m * static_cast<unsigned_lane>(p)) >> 16);
    return canonical(static_cast<lane>(high - m_p_high), p);
}

// when ? a : b, with both read: a select free of branches. GCC vectorizes
// the masks where it may leave a conditional expression as a branch.
template <class lane>
inline lane choose(bool when, lane a, lane b) {
    if constexpr (lane_layout<lane>::vectors) {
        const lane mask = static_cast<lane>(-static_cast<lane>(when));
        return static_cast<lane>((a & mask) | (b & static_cast<lane>(~mask)));
    } else {
        return when ? a : b;
    }
}

// 1, x, x^2 or x^3 for a digit below 4.
template <class lane>
inline lane power_of_digit(lane digit, lane one, lane x, lane x_squared, lane x_cubed) {
    const bool odd = (digit & 1) != 0;
    return choose((digit & 2) != 0, choose(odd, x_cubed, x_squared), choose(odd, x, one));
}

// The group's lanes and their constants, copied side by side.
template <class lane>
struct lane_group {
    static constexpr int lanes = lanes_per_block * lane_layout<lane>::blocks_together;
    lane p[lanes], inverse[lanes], one[lanes], generator[lanes], exponent[lanes], twos[lanes];
    int exponent_bits, most_twos;
};

// The constants, and x = -D mod p in [0, p) in Montgomery form.
template <class lane>
void load_group(const prime_lane_block* blocks, lane_group<lane>& group, lane x[], u32 D) {
    using unsigned_lane = std::make_unsigned_t<lane>;
    constexpr int blocks_together = lane_layout<lane>::blocks_together;
    const unsigned_lane D_high = static_cast<unsigned_lane>(D >> 16);
    const unsigned_lane D_low = static_cast<unsigned_lane>(D & 0xFFFFu);
    group.most_twos = 0;
    for (int b = 0; b < blocks_together; ++b) {
        if (blocks[b].most_twos > group.most_twos) group.most_twos = blocks[b].most_twos;
    }
    // Where every p is 3 mod 4 the power is the root itself (prime_lanes.h).
    const bool root_by_power = group.most_twos == 1;
    group.exponent_bits = 0;
    for (int b = 0; b < blocks_together; ++b) {
        const prime_lane_block& block = blocks[b];
        const std::uint16_t* const exponent = root_by_power ? block.root_exponent : block.exponent;
        lane* const p = group.p + b * lanes_per_block;
        lane* const inverse = group.inverse + b * lanes_per_block;
        lane* const block_x = x + b * lanes_per_block;
        for (int l = 0; l < lanes_per_block; ++l) {
            p[l] = static_cast<lane>(block.prime[l]);
            inverse[l] = static_cast<lane>(block.inverse[l]);
            group.one[b * lanes_per_block + l] = static_cast<lane>(block.one[l]);
            group.generator[b * lanes_per_block + l] = static_cast<lane>(block.generator[l]);
            group.exponent[b * lanes_per_block + l] = static_cast<lane>(exponent[l]);
            group.twos[b * lanes_per_block + l] = static_cast<lane>(block.twos[l]);
            // D * R mod p from D = D_high * 2^16 + D_low; then -D.
            // Both parts in [0, p): their sum less p lies in [-p, p).
            const lane d = canonical(
                static_cast<lane>(
                    unsigned_montgomery_product(D_high, block.r_cubed[l], block.r_cubed_over_p[l], p[l]) - p[l] +
                    unsigned_montgomery_product(D_low, block.r_squared[l], block.r_squared_over_p[l], p[l])),
                p[l]);
            block_x[l] = canonical(static_cast<lane>(-d), p[l]);
        }
        const int bits = root_by_power ? block.root_exponent_bits : block.exponent_bits;
        if (bits > group.exponent_bits) group.exponent_bits = bits;
    }
}

// y = x^e, e the lanes' exponents, left to right two bits at a time: two
// squarings and one product by 1, x, x^2 or x^3 for each pair of bits,
// about 1.5 products a bit where the binary method takes 2. The lanes go
// through all pairs of bits a step of lanes at a time.
template <class lane>
void power(const lane_group<lane>& group, const lane x[], lane y[]) {
    constexpr int lanes = lane_group<lane>::lanes;
    constexpr int lanes_a_step = lane_layout<lane>::lanes_a_step;
    const int pairs = (group.exponent_bits + 1) / 2;
    if (pairs == 0) {
        for (int l = 0; l < lanes; ++l) y[l] = group.one[l];
        return;
    }
    for (int first = 0; first < lanes; first += lanes_a_step) {
        lane p[lanes_a_step], inverse[lanes_a_step], exponent[lanes_a_step], one[lanes_a_step];
        lane base[lanes_a_step], base_squared[lanes_a_step], base_cubed[lanes_a_step], value[lanes_a_step];
        int shift = 2 * (pairs - 1);
        for (int l = 0; l < lanes_a_step; ++l) {
            p[l] = group.p[first + l];
            inverse[l] = group.inverse[first + l];
            exponent[l] = group.exponent[first + l];
            one[l] = group.one[first + l];
            base[l] = x[first + l];
            base_squared[l] = montgomery_product(base[l], base[l], p[l], inverse[l]);
            base_cubed[l] = montgomery_product(base_squared[l], base[l], p[l], inverse[l]);
            const lane digit = static_cast<lane>((exponent[l] >> shift) & 3);
            value[l] = power_of_digit(digit, one[l], base[l], base_squared[l], base_cubed[l]);
        }
        while (shift > 0) {
            shift -= 2;
            for (int l = 0; l < lanes_a_step; ++l) {
                const lane digit = static_cast<lane>((exponent[l] >> shift) & 3);
                const lane factor = power_of_digit(digit, one[l], base[l], base_squared[l], base_cubed[l]);
                lane v = montgomery_product(value[l], value[l], p[l], inverse[l]);
                v = montgomery_product(v, v, p[l], inverse[l]);
                value[l] = montgomery_product(v, factor, p[l], inverse[l]);
            }
        }
        for (int l = 0; l < lanes_a_step; ++l) y[first + l] = value[l];
    }
}

// From y = x^((q - 1) / 2): root = x^((q + 1) / 2) and t = x^q, root^2 =
// x * t. Tonelli-Shanks in rounds k = most_twos .. 1: in the round k = twos
// the test value t^(2^(k-1)) is the symbol x^((p-1)/2); in each later round
// it is -1 when t has order 2^k, and then root *= c, t *= c^2 halve that
// order. The first round steps no lane and the last needs no t and c, as on
// the AVX2 path. Where every p is 3 mod 4, y is x^((q + 1) / 2) instead.
template <class lane>
void tonelli_shanks_tail(const lane_group<lane>& group, const lane x[], const lane y[], lane root[],
                         lane symbol[]) {
    constexpr int lanes = lane_group<lane>::lanes;
    lane t[lanes], c[lanes], test[lanes];
    if (group.most_twos == 1) {
        // y = x^((p + 1) / 4) is the root; its square is x where -D is a
        // square (x in [0, p)), else -x.
        for (int l = 0; l < lanes; ++l) {
            root[l] = y[l];
            const lane square = canonical(montgomery_product(y[l], y[l], group.p[l], group.inverse[l]), group.p[l]);
            symbol[l] = choose((square == x[l]) & (x[l] != 0), group.one[l], lane{0});
        }
        return;
    }
    for (int l = 0; l < lanes; ++l) {
        root[l] = montgomery_product(y[l], x[l], group.p[l], group.inverse[l]);
        t[l] = montgomery_product(y[l], root[l], group.p[l], group.inverse[l]);
        c[l] = group.generator[l];
        test[l] = t[l];
    }
    // The first round, k = most_twos, only gives the symbols of the lanes
    // with twos = k: no lane steps in it, and c stays the generator.
    for (int j = 0; j < group.most_twos - 1; ++j) {
        for (int l = 0; l < lanes; ++l) test[l] = montgomery_product(test[l], test[l], group.p[l], group.inverse[l]);
    }
    for (int l = 0; l < lanes; ++l) {
        const lane value = canonical(test[l], group.p[l]);
        symbol[l] = choose(group.twos[l] == static_cast<lane>(group.most_twos), value, lane{0});
    }
    for (int k = group.most_twos - 1; k >= 1; --k) {
        for (int l = 0; l < lanes; ++l) test[l] = t[l];
        for (int j = 0; j < k - 1; ++j) {
            for (int l = 0; l < lanes; ++l) {
                test[l] = montgomery_product(test[l], test[l], group.p[l], group.inverse[l]);
            }
        }
        // From here on the test value is compared: its representative.
        for (int l = 0; l < lanes; ++l) test[l] = canonical(test[l], group.p[l]);
        const lane round = static_cast<lane>(k);
        for (int l = 0; l < lanes; ++l) {
            symbol[l] = choose(group.twos[l] == round, test[l], symbol[l]);
            const bool step = (group.twos[l] > round) & (test[l] != group.one[l]);
            const lane stepped_root = montgomery_product(root[l], c[l], group.p[l], group.inverse[l]);
            root[l] = choose(step, stepped_root, root[l]);
        }
        if (k == 1) break;  // t and c are no longer needed
        for (int l = 0; l < lanes; ++l) {
            const lane p = group.p[l], inverse = group.inverse[l];
            const lane c_squared = montgomery_product(c[l], c[l], p, inverse);
            const lane stepped_t = montgomery_product(t[l], c_squared, p, inverse);
            const bool step = (group.twos[l] > round) & (test[l] != group.one[l]);
            t[l] = choose(step, stepped_t, t[l]);
            c[l] = choose(group.twos[l] > round, c_squared, group.generator[l]);
        }
    }
}

// The kinds and roots of the group's lanes into `symbols`, by each lane's
// index; the ramified ones noted.
template <class lane>
void store_group(const prime_lane_block* blocks, const lane_group<lane>& group, const lane x[], const lane root[],
                 const lane symbol[], prime_symbols& symbols) {
    constexpr int lanes = lane_group<lane>::lanes;
    static_assert(kind_inert == 0 && kind_ramified == 1 && kind_split == 2, "kinds as bits");
    lane kinds[lanes], roots[lanes];
    lane any_ramified = 0;
    for (int l = 0; l < lanes; ++l) {
        // x = 0 gives the symbol 0, never 1.
        kinds[l] = static_cast<lane>((x[l] == 0) | ((symbol[l] == group.one[l]) << 1));
        any_ramified |= static_cast<lane>(x[l] == 0);
        roots[l] = canonical(montgomery_product(root[l], lane{1}, group.p[l], group.inverse[l]), group.p[l]);
    }
    for (int b = 0; b < lane_layout<lane>::blocks_together; ++b) {
        for (int l = 0; l < lanes_per_block; ++l) {
            const u32 index = blocks[b].index[l];
            symbols.kind[index] = static_cast<std::uint8_t>(kinds[b * lanes_per_block + l]);
            symbols.root[index] = static_cast<std::uint16_t>(roots[b * lanes_per_block + l]);
        }
    }
    if (any_ramified) {
        for (int l = 0; l < lanes; ++l) {
            if (kinds[l] != kind_ramified) continue;
            note_ramified(symbols, blocks[l / lanes_per_block].index[l % lanes_per_block]);
        }
    }
}

template <class lane>
void pass_in_lanes(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    for (int b = 0; b < block_count; b += lane_layout<lane>::blocks_together) {
        lane_group<lane> group;
        lane x[lane_group<lane>::lanes], y[lane_group<lane>::lanes];
        load_group(&table.blocks[b], group, x, D);
        power(group, x, y);
        lane root[lane_group<lane>::lanes], symbol[lane_group<lane>::lanes];
        tonelli_shanks_tail(group, x, y, root, symbol);
        store_group(&table.blocks[b], group, x, root, symbol, symbols);
    }
}

#if defined(__GNUC__)
// Where the compiler has vector types (GCC and Clang, for every target),
// the 16-bit pass is written in them, one block of 16 lanes to two vectors
// of 8: the loops over arrays above leave the compilers to keep a whole
// group's lanes in memory between steps, where these values stay in
// registers, as in the AVX2 pass.
#define CLASSNO_VECTOR_PRIME_PASS 1
namespace in_vectors {
typedef std::int16_t lanes __attribute__((vector_size(16)));
typedef std::uint16_t unsigned_lanes __attribute__((vector_size(16)));
typedef std::int32_t wide_lanes __attribute__((vector_size(32)));
typedef std::uint32_t unsigned_wide_lanes __attribute__((vector_size(32)));
constexpr int vector_lanes = 8;
constexpr int vectors_a_block = lanes_per_block / vector_lanes;
// Four blocks side by side, as the AVX2 pass takes them: eight chains of
// products, more than the multiplier needs to stay busy.
constexpr int blocks_together = 4;
constexpr int vectors_together = blocks_together * vectors_a_block;
static_assert(lanes_per_block_group / lanes_per_block % blocks_together == 0,
              "whole chunks hold whole groups of blocks");

#define CLASSNO_LANES_INLINE inline __attribute__((always_inline))

// The high halves of the 16 x 16-bit products, one instruction where the
// target has it: Clang finds it in the widened product, GCC in the loop.
CLASSNO_LANES_INLINE lanes high_half(lanes a, lanes b) {
#if defined(__clang__)
    const wide_lanes product = __builtin_convertvector(a, wide_lanes) * __builtin_convertvector(b, wide_lanes);
    return __builtin_convertvector(product >> 16, lanes);
#else
    lanes high;
    // Left a loop, whose pattern the vectorizer knows, where unrolling it
    // first would leave it to the weaker straight-line vectorizer.
#pragma GCC unroll 1
    for (int l = 0; l < vector_lanes; ++l) high[l] = static_cast<std::int16_t>((std::int32_t{a[l]} * b[l]) >> 16);
    return high;
#endif
}

CLASSNO_LANES_INLINE unsigned_lanes unsigned_high_half(unsigned_lanes a, unsigned_lanes b) {
#if defined(__clang__)
    const unsigned_wide_lanes product =
        __builtin_convertvector(a, unsigned_wide_lanes) * __builtin_convertvector(b, unsigned_wide_lanes);
    return __builtin_convertvector(product >> 16, unsigned_lanes);
#else
    unsigned_lanes high;
    // Left a loop, whose pattern the vectorizer knows, where unrolling it
    // first would leave it to the weaker straight-line vectorizer.
#pragma GCC unroll 1
    for (int l = 0; l < vector_lanes; ++l) high[l] = static_cast<std::uint16_t>((u32{a[l]} * b[l]) >> 16);
    return high;
#endif
}

// Low halves in unsigned lanes, where they wrap by definition.
CLASSNO_LANES_INLINE lanes low_half(lanes a, lanes b) {
    return reinterpret_cast<lanes>(reinterpret_cast<unsigned_lanes>(a) * reinterpret_cast<unsigned_lanes>(b));
}

// The product of residues in (-p, p), in (-p, p) again, as montgomery_product.
CLASSNO_LANES_INLINE lanes product(lanes a, lanes b, lanes p, lanes inverse) {
    return high_half(a, b) - high_half(low_half(low_half(a, b), inverse), p);
}

// a / 2^16 mod p in (-p, p): the product by 1, whose low half is a and
// whose high half is a's sign.
CLASSNO_LANES_INLINE lanes out_of_montgomery_form(lanes a, lanes p, lanes inverse) {
    return (a >> 15) - high_half(low_half(a, inverse), p);
}

CLASSNO_LANES_INLINE lanes canonical(lanes value, lanes p) { return value + (p & (value >> 15)); }

// mask ? a : b, mask all ones or all zeros in each lane: b changed by the
// masked difference, the form the power's picks share.
CLASSNO_LANES_INLINE lanes choose(lanes mask, lanes a, lanes b) { return b ^ ((a ^ b) & mask); }

CLASSNO_LANES_INLINE lanes load(const std::uint16_t* from) {
    lanes value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

CLASSNO_LANES_INLINE lanes all_lanes(int value) { return lanes{} + static_cast<std::int16_t>(value); }

// The lanes of vector v of a group.
CLASSNO_LANES_INLINE const std::uint16_t* of_vector(const prime_lane_block* blocks, const std::uint16_t
                                                    (prime_lane_block::*field)[lanes_per_block], int v) {
    return (blocks[v / vectors_a_block].*field) + v % vectors_a_block * vector_lanes;
}

// x = -D mod p and y = x^((q - 1) / 2) in Montgomery form for the group's
// lanes (x^((q + 1) / 2), the root, in a block whose p are all 3 mod 4),
// left to right two bits at a time as in `power`. Each exponent is shifted
// up so that its current pair sits in its top two bits, whose sign masks
// pick 1, x, x^2 or x^3.
void power_phase(const prime_lane_block* blocks, u32 D, lanes x[], lanes y[]) {
    int exponent_bits = 0;
    for (int b = 0; b < blocks_together; ++b) {
        const int bits = blocks[b].most_twos == 1 ? blocks[b].root_exponent_bits : blocks[b].exponent_bits;
        if (bits > exponent_bits) exponent_bits = bits;
    }
    const int pairs = (exponent_bits + 1) / 2;
    const int shift = pairs == 0 ? 0 : 16 - 2 * pairs;
    const unsigned_lanes D_high = unsigned_lanes{} + static_cast<std::uint16_t>(D >> 16);
    const unsigned_lanes D_low = unsigned_lanes{} + static_cast<std::uint16_t>(D & 0xFFFFu);
    lanes p[vectors_together], inverse[vectors_together], exponent[vectors_together], one[vectors_together];
    // The factors kept as differences, so that one pick costs a mask and an
    // exclusive or: x^2 or x^3 is x^2 ^ ((x^2 ^ x^3) & mask).
    lanes x_squared[vectors_together], cubed_from_squared[vectors_together], x_from_one[vectors_together];
#pragma GCC unroll 8
    for (int v = 0; v < vectors_together; ++v) {
        const bool root_by_power = blocks[v / vectors_a_block].most_twos == 1;
        p[v] = load(of_vector(blocks, &prime_lane_block::prime, v));
        inverse[v] = load(of_vector(blocks, &prime_lane_block::inverse, v));
        one[v] = load(of_vector(blocks, &prime_lane_block::one, v));
        exponent[v] = load(of_vector(blocks, root_by_power ? &prime_lane_block::root_exponent
                                                           : &prime_lane_block::exponent, v)) << shift;
        // D / R mod p in (-p, 2^15) by one reduction of D itself (m * p
        // agrees with D in its low 16 bits, D_high < 2^15), then D * R by
        // the product with R^3, which takes a factor below 2^15 in size as
        // it takes one below p; then -D.
        const unsigned_lanes m = D_low * reinterpret_cast<unsigned_lanes>(inverse[v]);
        const lanes D_over_R =
            reinterpret_cast<lanes>(D_high) -
            reinterpret_cast<lanes>(unsigned_high_half(m, reinterpret_cast<unsigned_lanes>(p[v])));
        const lanes d =
            high_half(D_over_R, load(of_vector(blocks, &prime_lane_block::r_cubed, v))) -
            high_half(low_half(D_over_R, load(of_vector(blocks, &prime_lane_block::r_cubed_over_p, v))), p[v]);
        x[v] = canonical(-d, p[v]);
        x_squared[v] = product(x[v], x[v], p[v], inverse[v]);
        cubed_from_squared[v] = product(x_squared[v], x[v], p[v], inverse[v]) ^ x_squared[v];
        x_from_one[v] = x[v] ^ one[v];
        y[v] = one[v];
    }
    // The first pair's factor is y itself; each later pair squares y twice.
    for (int pair = 0; pair < pairs; ++pair) {
#pragma GCC unroll 8
        for (int v = 0; v < vectors_together; ++v) {
            const lanes high_bit = exponent[v] >> 15;
            const lanes low_bit = (exponent[v] << 1) >> 15;
            exponent[v] = exponent[v] << 2;
            const lanes factor =
                choose(high_bit, x_squared[v] ^ (cubed_from_squared[v] & low_bit),
                       one[v] ^ (x_from_one[v] & low_bit));
            if (pair == 0) {
                y[v] = factor;
            } else {
                const lanes square = product(y[v], y[v], p[v], inverse[v]);
                y[v] = product(product(square, square, p[v], inverse[v]), factor, p[v], inverse[v]);
            }
        }
    }
}

// The kinds and the roots, in lane order, of one block; the ramified
// lanes noted.
struct block_lanes {
    std::uint16_t kind[lanes_per_block];
    std::uint16_t root[lanes_per_block];
};

// From x and y of one block: the Tonelli-Shanks tail of tonelli_shanks_tail,
// the kinds and the roots.
void finish_block(const prime_lane_block& block, const lanes x[], const lanes y[], prime_symbols& symbols) {
    lanes p[vectors_a_block], inverse[vectors_a_block], one[vectors_a_block], twos[vectors_a_block];
    lanes root[vectors_a_block], symbol[vectors_a_block], split[vectors_a_block];
    for (int v = 0; v < vectors_a_block; ++v) {
        p[v] = load(block.prime + v * vector_lanes);
        inverse[v] = load(block.inverse + v * vector_lanes);
        one[v] = load(block.one + v * vector_lanes);
        twos[v] = load(block.twos + v * vector_lanes);
    }
    if (block.most_twos == 1) {
        // y is the root; its square is x where -D is a square, else -x.
        for (int v = 0; v < vectors_a_block; ++v) {
            root[v] = y[v];
            split[v] = canonical(product(y[v], y[v], p[v], inverse[v]), p[v]) == x[v];
        }
    } else {
        lanes t[vectors_a_block], c[vectors_a_block], test[vectors_a_block], generator[vectors_a_block];
        const int most_twos = block.most_twos;
        for (int v = 0; v < vectors_a_block; ++v) {
            generator[v] = load(block.generator + v * vector_lanes);
            root[v] = product(y[v], x[v], p[v], inverse[v]);
            t[v] = product(y[v], root[v], p[v], inverse[v]);
            c[v] = generator[v];
            test[v] = t[v];
        }
        // The first round, k = most_twos, only gives the symbols of the
        // lanes with twos = k: no lane steps in it.
        for (int j = 0; j < most_twos - 1; ++j) {
            for (int v = 0; v < vectors_a_block; ++v) test[v] = product(test[v], test[v], p[v], inverse[v]);
        }
        for (int v = 0; v < vectors_a_block; ++v) {
            symbol[v] = canonical(test[v], p[v]) & (twos[v] == all_lanes(most_twos));
        }
        for (int k = most_twos - 1; k >= 1; --k) {
            const lanes round = all_lanes(k);
            for (int v = 0; v < vectors_a_block; ++v) test[v] = t[v];
            for (int j = 0; j < k - 1; ++j) {
                for (int v = 0; v < vectors_a_block; ++v) test[v] = product(test[v], test[v], p[v], inverse[v]);
            }
            lanes step[vectors_a_block], before_symbol[vectors_a_block];
            for (int v = 0; v < vectors_a_block; ++v) {
                test[v] = canonical(test[v], p[v]);  // compared from here on
                symbol[v] = choose(twos[v] == round, test[v], symbol[v]);
                before_symbol[v] = twos[v] > round;
                step[v] = before_symbol[v] & ~(test[v] == one[v]);
                root[v] = choose(step[v], product(root[v], c[v], p[v], inverse[v]), root[v]);
            }
            if (k == 1) break;  // t and c are no longer needed
            for (int v = 0; v < vectors_a_block; ++v) {
                const lanes c_squared = product(c[v], c[v], p[v], inverse[v]);
                t[v] = choose(step[v], product(t[v], c_squared, p[v], inverse[v]), t[v]);
                c[v] = choose(before_symbol[v], c_squared, generator[v]);
            }
        }
        for (int v = 0; v < vectors_a_block; ++v) split[v] = symbol[v] == one[v];
    }
    static_assert(kind_inert == 0 && kind_ramified == 1 && kind_split == 2, "kinds as bits");
    block_lanes out;
    lanes any_ramified{};
    for (int v = 0; v < vectors_a_block; ++v) {
        // x = 0 gives the symbol 0, never 1.
        const lanes ramified = x[v] == lanes{};
        any_ramified |= ramified;
        const lanes kind = (ramified & all_lanes(kind_ramified)) | (split[v] & ~ramified & all_lanes(kind_split));
        const lanes plain_root = canonical(out_of_montgomery_form(root[v], p[v], inverse[v]), p[v]);
        std::memcpy(out.kind + v * vector_lanes, &kind, sizeof kind);
        std::memcpy(out.root + v * vector_lanes, &plain_root, sizeof plain_root);
    }
    for (int l = 0; l < lanes_per_block; ++l) {
        // The index read once: for all the compiler knows, the byte store
        // could change the table.
        const std::uint16_t index = block.index[l];
        symbols.kind[index] = static_cast<std::uint8_t>(out.kind[l]);
        symbols.root[index] = out.root[l];
    }
    // The test in two machine words, where lane by lane it would take a
    // transfer from the vector each.
    std::uint64_t ramified_words[2];
    std::memcpy(ramified_words, &any_ramified, sizeof ramified_words);
    if ((ramified_words[0] | ramified_words[1]) != 0) {
        for (int l = 0; l < lanes_per_block; ++l) {
            // Read back from the record: kept in registers until here, the
            // kinds in lane order cost a store each.
            if (symbols.kind[block.index[l]] == kind_ramified) note_ramified(symbols, block.index[l]);
        }
    }
}

void pass(std::uint32_t D, int block_count, prime_symbols& symbols) {
    const prime_lane_table& table = prime_lanes();
    symbols.ramified_count = 0;
    for (int b = 0; b < block_count; b += blocks_together) {
        lanes x[vectors_together], y[vectors_together];
        power_phase(&table.blocks[b], D, x, y);
        for (int v = 0; v < blocks_together; ++v) {
            finish_block(table.blocks[b + v], x + v * vectors_a_block, y + v * vectors_a_block, symbols);
        }
    }
}
}  // namespace in_vectors
#endif
}  // namespace

void prime_pass_portable(std::uint32_t D, int block_count, prime_symbols& symbols) {
    if constexpr (portable_pass_has_vectors) {
        prime_pass_in_16_bit_lanes(D, block_count, symbols);
    } else {
        pass_in_lanes<std::int32_t>(D, block_count, symbols);
    }
}

void prime_pass_in_16_bit_lanes(std::uint32_t D, int block_count, prime_symbols& symbols) {
#if CLASSNO_VECTOR_PRIME_PASS
    in_vectors::pass(D, block_count, symbols);
#else
    pass_in_lanes<std::int16_t>(D, block_count, symbols);
#endif
}

void prime_pass_in_words(std::uint32_t D, int block_count, prime_symbols& symbols) {
    pass_in_lanes<std::int32_t>(D, block_count, symbols);
}
