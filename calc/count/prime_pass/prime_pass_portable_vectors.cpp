// The prime pass in GCC's and Clang's vector types: 8 lanes of 16 bits to
// a vector, two a block, four blocks side by side, which the compilers
// turn into the target's vectors (SSE2 on every x86-64, NEON, WebAssembly
// SIMD).
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass_paths.h"

#if CLASSNO_BUILDS_PORTABLE_VECTORS_PATH

#include <cstring>

namespace {
namespace portable_vectors {
#define CLASSNO_PASS_TARGET
#define CLASSNO_LANES inline __attribute__((always_inline))

typedef std::int16_t lanes __attribute__((vector_size(16)));
typedef std::uint16_t unsigned_lanes __attribute__((vector_size(16)));
typedef std::int32_t wide_lanes __attribute__((vector_size(32)));
typedef std::uint32_t unsigned_wide_lanes __attribute__((vector_size(32)));
using lane_mask = lanes;  // all ones or all zeros in each lane
constexpr int lane_count = 8;
constexpr int lane_bits = 16;
constexpr int blocks_together = 4;
constexpr int power_vectors_a_step = 8;

CLASSNO_LANES lanes load(const std::uint16_t* from) {
    lanes value;
    std::memcpy(&value, from, sizeof value);
    return value;
}
CLASSNO_LANES lanes all(std::int16_t value) { return lanes{} + value; }
CLASSNO_LANES lanes add(lanes a, lanes b) { return a + b; }
CLASSNO_LANES lanes sub(lanes a, lanes b) { return a - b; }
CLASSNO_LANES lanes bit_xor(lanes a, lanes b) { return a ^ b; }
// Low halves in unsigned lanes, where they wrap by definition.
CLASSNO_LANES lanes low_product(lanes a, lanes b) {
    return reinterpret_cast<lanes>(reinterpret_cast<unsigned_lanes>(a) * reinterpret_cast<unsigned_lanes>(b));
}

// The high halves of the 16 x 16-bit products, one instruction where the
// target has it: Clang finds it in the widened product, GCC in a loop,
// left a loop (unrolled first, it would go to the weaker straight-line
// vectorizer).
CLASSNO_LANES lanes high_product(lanes a, lanes b) {
#if defined(__clang__)
    const wide_lanes product = __builtin_convertvector(a, wide_lanes) * __builtin_convertvector(b, wide_lanes);
    return __builtin_convertvector(product >> 16, lanes);
#else
    lanes high;
#pragma GCC unroll 1
    for (int l = 0; l < lane_count; ++l) high[l] = static_cast<std::int16_t>((std::int32_t{a[l]} * b[l]) >> 16);
    return high;
#endif
}

CLASSNO_LANES lanes high_product_unsigned(lanes signed_a, lanes signed_b) {
    const unsigned_lanes a = reinterpret_cast<unsigned_lanes>(signed_a), b = reinterpret_cast<unsigned_lanes>(signed_b);
#if defined(__clang__)
    const unsigned_wide_lanes product =
        __builtin_convertvector(a, unsigned_wide_lanes) * __builtin_convertvector(b, unsigned_wide_lanes);
    return reinterpret_cast<lanes>(__builtin_convertvector(product >> 16, unsigned_lanes));
#else
    unsigned_lanes high;
#pragma GCC unroll 1
    for (int l = 0; l < lane_count; ++l) high[l] = static_cast<std::uint16_t>((std::uint32_t{a[l]} * b[l]) >> 16);
    return reinterpret_cast<lanes>(high);
#endif
}

CLASSNO_LANES lanes shift_left(lanes a, int bits) {
    return reinterpret_cast<lanes>(reinterpret_cast<unsigned_lanes>(a) << bits);
}
CLASSNO_LANES lanes sign(lanes a) { return a >> 15; }
CLASSNO_LANES lanes absolute(lanes a) { return (a ^ sign(a)) - sign(a); }
CLASSNO_LANES lane_mask negative(lanes a) { return sign(a); }
CLASSNO_LANES lane_mask equal(lanes a, lanes b) { return a == b; }
CLASSNO_LANES lane_mask greater(lanes a, lanes b) { return a > b; }
CLASSNO_LANES lane_mask mask_and(lane_mask a, lane_mask b) { return a & b; }
CLASSNO_LANES lane_mask mask_or(lane_mask a, lane_mask b) { return a | b; }
CLASSNO_LANES lane_mask mask_and_not(lane_mask a, lane_mask b) { return a & ~b; }
// In two machine words, where lane by lane it would take a transfer from
// the vector each.
CLASSNO_LANES bool any(lane_mask mask) {
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}
CLASSNO_LANES lanes pick(lane_mask mask, lanes, lanes b, lanes a_xor_b) { return b ^ (a_xor_b & mask); }
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return pick(mask, a, b, a ^ b); }
CLASSNO_LANES lanes keep(lane_mask mask, lanes a) { return mask & a; }
CLASSNO_LANES lanes add_where(lane_mask mask, lanes a, lanes b) { return a + (mask & b); }

constexpr int entry_lane[lane_count] = {0, 1, 2, 3, 4, 5, 6, 7};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    const lanes low = __builtin_shufflevector(kind, root, 0, 8, 1, 9, 2, 10, 3, 11);
    const lanes high = __builtin_shufflevector(kind, root, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 4, &high, sizeof high);
}

#include "calc/count/prime_pass/prime_pass_steps.h"
#undef CLASSNO_LANES
#undef CLASSNO_PASS_TARGET
}  // namespace portable_vectors
}  // namespace

bool processor_runs_portable_vectors() { return true; }

void prime_pass_portable_vectors(std::uint32_t D, int block_count, prime_symbols& symbols) {
    portable_vectors::pass_over_blocks(D, block_count, symbols);
}

#endif
