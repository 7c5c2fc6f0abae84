// The prime pass in WebAssembly SIMD: 8 lanes of 16 bits to a vector, for
// the web page's module built with SIMD (the worker loads it where the
// browser validates SIMD, the plain module elsewhere).
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_WASM_SIMD_PATH

#include <wasm_simd128.h>

#include <cstring>

namespace {
namespace wasm_simd {
#define CLASSNO_PASS_TARGET
#define CLASSNO_LANES inline

#include "calc/count/prime_pass/prime_pass_128_bit_lanes.h"

CLASSNO_LANES v128_t v128(lanes a) { return reinterpret_cast<v128_t>(a); }
CLASSNO_LANES lanes of(v128_t a) { return reinterpret_cast<lanes>(a); }
// WebAssembly has no high half of a 16-bit product: it comes from the two
// widening products of the halves, their high halves shuffled together.
CLASSNO_LANES lanes high_product(lanes a, lanes b) {
    return of(wasm_i16x8_shuffle(wasm_i32x4_extmul_low_i16x8(v128(a), v128(b)),
                                 wasm_i32x4_extmul_high_i16x8(v128(a), v128(b)), 1, 3, 5, 7, 9, 11, 13, 15));
}
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) {
    return of(wasm_i16x8_shuffle(wasm_u32x4_extmul_low_u16x8(v128(a), v128(b)),
                                 wasm_u32x4_extmul_high_u16x8(v128(a), v128(b)), 1, 3, 5, 7, 9, 11, 13, 15));
}
CLASSNO_LANES lanes absolute(lanes a) { return of(wasm_i16x8_abs(v128(a))); }
CLASSNO_LANES bool any(lane_mask mask) { return wasm_v128_any_true(v128(mask)); }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return of(wasm_v128_bitselect(v128(a), v128(b), v128(mask))); }

constexpr int entry_lane[shape.lane_count] = {0, 1, 2, 3, 4, 5, 6, 7};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    wasm_v128_store(to, wasm_i16x8_shuffle(v128(kind), v128(root), 0, 8, 1, 9, 2, 10, 3, 11));
    wasm_v128_store(to + 4, wasm_i16x8_shuffle(v128(kind), v128(root), 4, 12, 5, 13, 6, 14, 7, 15));
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace wasm_simd
}  // namespace

void prime_pass_wasm_simd(std::uint32_t D, int block_count, prime_symbols& symbols) {
    wasm_simd::pass_over_blocks(D, block_count, symbols);
}

#endif
