// The prime pass in WebAssembly SIMD: 8 lanes of 16 bits to a vector, for
// the web page's module built with SIMD (the worker loads it where the
// browser validates SIMD, the plain module elsewhere).
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_WASM_SIMD_PATH

#include <wasm_simd128.h>

namespace {
namespace wasm_simd {
#define CLASSNO_PASS_TARGET
#define CLASSNO_LANES inline

using lanes = v128_t;
using lane_mask = v128_t;  // all ones or all zeros in each lane
constexpr int lane_count = 8;
constexpr int lane_bits = 16;
constexpr int blocks_together = 4;
constexpr int power_vectors_a_step = 8;

CLASSNO_LANES lanes load(const std::uint16_t* from) { return wasm_v128_load(from); }
CLASSNO_LANES lanes all(std::int16_t value) { return wasm_i16x8_splat(value); }
CLASSNO_LANES lanes add(lanes a, lanes b) { return wasm_i16x8_add(a, b); }
CLASSNO_LANES lanes sub(lanes a, lanes b) { return wasm_i16x8_sub(a, b); }
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) { return wasm_v128_xor(a, b); }
CLASSNO_LANES lanes low_product(lanes a, lanes b) { return wasm_i16x8_mul(a, b); }
// WebAssembly has no high half of a 16-bit product: it comes from the two
// widening products of the halves, their high halves shuffled together.
CLASSNO_LANES lanes high_product(lanes a, lanes b) {
    return wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(a, b), wasm_i32x4_extmul_high_i16x8(a, b), 1, 3, 5, 7, 9,
                              11, 13, 15);
}
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) {
    return wasm_i16x8_shuffle(wasm_u32x4_extmul_low_u16x8(a, b), wasm_u32x4_extmul_high_u16x8(a, b), 1, 3, 5, 7, 9,
                              11, 13, 15);
}
CLASSNO_LANES lanes shift_left(lanes a, int bits) { return wasm_i16x8_shl(a, bits); }
CLASSNO_LANES lanes sign(lanes a) { return wasm_i16x8_shr(a, 15); }
CLASSNO_LANES lanes absolute(lanes a) { return wasm_i16x8_abs(a); }
CLASSNO_LANES lane_mask negative(lanes a) { return sign(a); }
CLASSNO_LANES lane_mask equal(lanes a, lanes b) { return wasm_i16x8_eq(a, b); }
CLASSNO_LANES lane_mask greater(lanes a, lanes b) { return wasm_i16x8_gt(a, b); }
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) { return wasm_v128_and(a, b); }
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) { return wasm_v128_or(a, b); }
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) { return wasm_v128_andnot(a, b); }
CLASSNO_LANES bool any(lane_mask mask) { return wasm_v128_any_true(mask); }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return wasm_v128_bitselect(a, b, mask); }
CLASSNO_LANES lanes pick(lane_mask mask, lanes a, lanes b, lanes) { return select(mask, a, b); }
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) { return wasm_v128_and(mask, a); }
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) { return add(a, keep(mask, b)); }

constexpr int entry_lane[lane_count] = {0, 1, 2, 3, 4, 5, 6, 7};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    wasm_v128_store(to, wasm_i16x8_shuffle(kind, root, 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(to + 4, wasm_i16x8_shuffle(kind, root, 4, 12, 5, 13, 6, 14, 7, 15));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
#undef CLASSNO_LANES
#undef CLASSNO_PASS_TARGET
}  // namespace wasm_simd
}  // namespace

bool processor_runs_wasm_simd() { return true; }

void prime_pass_wasm_simd(std::uint32_t D, int block_count, prime_symbols& symbols) {
    wasm_simd::pass_over_blocks(D, block_count, symbols);
}

#endif
