// The prime pass on machine words, for targets without vectors (the web
// page's plain module among them): each 16-bit lane in a 32-bit word, four
// lanes a vector, one block at a time, the power four lanes at once, whose
// values stay in registers and whose four chains keep the multipliers busy.
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

namespace {
namespace portable_words {
#define CLASSNO_PASS_TARGET
#define CLASSNO_LANES inline __attribute__((always_inline))

// Each word holds its lane's value sign-extended from 16 bits; an
// exponent fills the word, so that its shifts need no sign extension.
constexpr lane_vectors shape = {.lane_count = 4, .lane_bits = 32, .blocks_together = 1, .power_vectors_a_step = 1};
struct lanes {
    std::int32_t lane[shape.lane_count];
};
// Masks as truth values, which the compilers keep in flags and turn into
// conditional moves.
struct lane_mask {
    bool lane[shape.lane_count];
};

template <class op>
CLASSNO_LANES lanes each(op f) {
    lanes out;
    for (int l = 0; l < shape.lane_count; ++l) out.lane[l] = f(l);
    return out;
}
template <class op>
CLASSNO_LANES lane_mask each_mask(op f) {
    lane_mask out;
    for (int l = 0; l < shape.lane_count; ++l) out.lane[l] = f(l);
    return out;
}
CLASSNO_LANES std::int32_t wrap(std::int32_t value) { return static_cast<std::int16_t>(value); }

CLASSNO_LANES lanes load(const std::uint16_t* from) {
    return each([&](int l) { return wrap(from[l]); });
}
CLASSNO_LANES lanes all(std::int16_t value) {
    return each([&](int) { return std::int32_t{value}; });
}
// Sums and differences of residues stay within 16 bits in every step.
CLASSNO_LANES lanes add(lanes a, lanes b) {
    return each([&](int l) { return a.lane[l] + b.lane[l]; });
}
CLASSNO_LANES lanes sub(lanes a, lanes b) {
    return each([&](int l) { return a.lane[l] - b.lane[l]; });
}
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) {
    return each([&](int l) { return a.lane[l] ^ b.lane[l]; });
}
CLASSNO_LANES lanes low_product(lanes a, lanes b) {
    return each([&](int l) { return wrap(a.lane[l] * b.lane[l]); });
}
CLASSNO_LANES lanes high_product(lanes a, lanes b) {
    return each([&](int l) { return (a.lane[l] * b.lane[l]) >> 16; });
}
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) {
    return each([&](int l) {
        const std::uint32_t product = std::uint32_t{static_cast<std::uint16_t>(a.lane[l])} * static_cast<std::uint16_t>(b.lane[l]);
        return wrap(static_cast<std::int32_t>(product >> 16));
    });
}
CLASSNO_LANES lanes shift_left(lanes a, int bits) {
    return each([&](int l) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a.lane[l]) << bits); });
}
CLASSNO_LANES lanes sign(lanes a) {
    return each([&](int l) { return a.lane[l] >> 31; });
}
CLASSNO_LANES lanes absolute(lanes a) {
    return each([&](int l) { return a.lane[l] < 0 ? -a.lane[l] : a.lane[l]; });
}
CLASSNO_LANES lane_mask negative(lanes a) {
    return each_mask([&](int l) { return a.lane[l] < 0; });
}
CLASSNO_LANES lane_mask equal(lanes a, lanes b) {
    return each_mask([&](int l) { return a.lane[l] == b.lane[l]; });
}
CLASSNO_LANES lane_mask greater(lanes a, lanes b) {
    return each_mask([&](int l) { return a.lane[l] > b.lane[l]; });
}
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) {
    return each_mask([&](int l) { return a.lane[l] && b.lane[l]; });
}
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) {
    return each_mask([&](int l) { return a.lane[l] || b.lane[l]; });
}
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) {
    return each_mask([&](int l) { return a.lane[l] && !b.lane[l]; });
}
CLASSNO_LANES bool any(lane_mask mask) { return mask.lane[0] || mask.lane[1] || mask.lane[2] || mask.lane[3]; }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) {
    return each([&](int l) { return mask.lane[l] ? a.lane[l] : b.lane[l]; });
}
CLASSNO_LANES lanes pick(lane_mask mask, lanes a, lanes b, lanes) { return select(mask, a, b); }
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) {
    return each([&](int l) { return mask.lane[l] ? a.lane[l] : 0; });
}
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) {
    return each([&](int l) { return mask.lane[l] ? a.lane[l] + b.lane[l] : a.lane[l]; });
}

constexpr int entry_lane[shape.lane_count] = {0, 1, 2, 3};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    for (int l = 0; l < shape.lane_count; ++l) {
        to[l] = static_cast<std::uint16_t>(kind.lane[l]) | std::uint32_t{static_cast<std::uint16_t>(root.lane[l])} << 16;
    }
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace portable_words
}  // namespace

void prime_pass_portable_words(std::uint32_t D, int block_count, prime_symbols& symbols) {
    portable_words::pass_over_blocks(D, block_count, symbols);
}
