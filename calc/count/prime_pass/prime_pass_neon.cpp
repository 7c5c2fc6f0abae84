// The prime pass in NEON: 8 lanes of 16 bits to a vector, four blocks side
// by side, on every 64-bit Arm processor (AArch64 always has NEON). On top
// of the primitives of GCC's and Clang's vector types, NEON's own: the
// high halves of products doubled by vqdmulh and their differences halved
// by one instruction, the absolute value, the bit select, one reduction for
// the any-lane test, and the kinds and roots interleaved by the store.
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_NEON_PATH

#include <arm_neon.h>

#include <cstring>

namespace {
namespace neon {
#define CLASSNO_PASS_TARGET
#define CLASSNO_LANES inline __attribute__((always_inline))

typedef std::int16_t lanes __attribute__((vector_size(16)));
constexpr lane_vectors shape = {.lane_count = 8, .lane_bits = 16, .blocks_together = 4, .power_vectors_a_step = 8};

#include "calc/count/prime_pass/prime_pass_vector_lanes.h"

CLASSNO_LANES int16x8_t s16(lanes a) { return reinterpret_cast<int16x8_t>(a); }
CLASSNO_LANES uint16x8_t u16(lanes a) { return reinterpret_cast<uint16x8_t>(a); }
CLASSNO_LANES lanes of(int16x8_t a) { return reinterpret_cast<lanes>(a); }
CLASSNO_LANES lanes of(uint16x8_t a) { return reinterpret_cast<lanes>(a); }

// The high half of a product as vqdmulh gives it, doubled: (2ab) >> 16.
// Every high half the steps take is one side of a Montgomery reduction,
// ab / 2^16 - mp / 2^16 with ab - mp a multiple of 2^16 (or a / 2^16 -
// mp / 2^16, where the doubled high half of a * 1 is sign(a)): the doubled
// halves then differ by twice the difference, and one halving subtract
// (vhsub) gives it exact, where halving each half first would take two
// shifts more. A doubled half has no other operation, so a step that used
// one otherwise would not compile. vqdmulh saturates only for
// a = b = -2^15, which never meet: one factor of every product is a
// residue or a prime, below 2^15 in size.
struct doubled_high {
    int16x8_t twice;
};
CLASSNO_LANES doubled_high high_product(lanes a, lanes b) { return {vqdmulhq_s16(s16(a), s16(b))}; }
CLASSNO_LANES lanes sub(doubled_high a, doubled_high b) { return of(vhsubq_s16(a.twice, b.twice)); }
CLASSNO_LANES lanes sub(lanes sign_of_a, doubled_high b) { return of(vhsubq_s16(s16(sign_of_a), b.twice)); }
// The unsigned high halves from the two widening products, unzipped.
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) {
    const uint32x4_t low = vmull_u16(vget_low_u16(u16(a)), vget_low_u16(u16(b)));
    const uint32x4_t high = vmull_high_u16(u16(a), u16(b));
    return of(vuzp2q_u16(vreinterpretq_u16_u32(low), vreinterpretq_u16_u32(high)));
}

CLASSNO_LANES lanes absolute(lanes a) { return of(vabsq_s16(s16(a))); }
CLASSNO_LANES bool any(lane_mask mask) { return vmaxvq_u16(u16(mask)) != 0; }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return of(vbslq_s16(u16(mask), s16(a), s16(b))); }

// Each entry a kind in its low half and the root in its high one: the two
// vectors stored interleaved.
constexpr int entry_lane[shape.lane_count] = {0, 1, 2, 3, 4, 5, 6, 7};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    vst2q_s16(reinterpret_cast<std::int16_t*>(to), (int16x8x2_t{{s16(kind), s16(root)}}));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace neon
}  // namespace

void prime_pass_neon(std::uint32_t D, int block_count, prime_symbols& symbols) {
    neon::pass_over_blocks(D, block_count, symbols);
}

#endif
