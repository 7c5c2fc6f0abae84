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

#include "calc/count/prime_pass/prime_pass_128_bit_lanes.h"

// The high halves of the 16 x 16-bit products, one instruction where the
// target has it: Clang finds it in the widened product, GCC in a loop,
// left a loop (unrolled first, it would go to the weaker straight-line
// vectorizer).
template <class wide, class narrow>
CLASSNO_LANES lanes high_half(narrow a, narrow b) {
#if defined(__clang__)
    typedef wide wide_lanes __attribute__((vector_size(4 * shape.lane_count)));
    const wide_lanes product = __builtin_convertvector(a, wide_lanes) * __builtin_convertvector(b, wide_lanes);
    return reinterpret_cast<lanes>(__builtin_convertvector(product >> 16, narrow));
#else
    narrow high;
#pragma GCC unroll 1
    for (int l = 0; l < shape.lane_count; ++l) high[l] = (wide{a[l]} * b[l]) >> 16;
    return reinterpret_cast<lanes>(high);
#endif
}
CLASSNO_LANES lanes high_product(lanes a, lanes b) { return high_half<std::int32_t>(a, b); }
CLASSNO_LANES lanes high_product_unsigned(lanes a, lanes b) {
    return high_half<std::uint32_t>(reinterpret_cast<unsigned_lanes>(a), reinterpret_cast<unsigned_lanes>(b));
}

CLASSNO_LANES lanes absolute(lanes a) { return (a ^ sign(a)) - sign(a); }
// In two machine words, where lane by lane it would take a transfer from
// the vector each.
CLASSNO_LANES bool any(lane_mask mask) {
    std::uint64_t words[2];
    std::memcpy(words, &mask, sizeof words);
    return (words[0] | words[1]) != 0;
}
CLASSNO_LANES lanes select(lane_mask mask, lanes a, lanes b) { return pick(mask, a, b, a ^ b); }

constexpr int entry_lane[shape.lane_count] = {0, 1, 2, 3, 4, 5, 6, 7};
CLASSNO_LANES void store_entries(std::uint32_t* to, lanes kind, lanes root) {
    const lanes low = __builtin_shufflevector(kind, root, 0, 8, 1, 9, 2, 10, 3, 11);
    const lanes high = __builtin_shufflevector(kind, root, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(to, &low, sizeof low);
    std::memcpy(to + 4, &high, sizeof high);
}

#include "calc/count/prime_pass/prime_pass_steps.h"
}  // namespace portable_vectors
}  // namespace

void prime_pass_portable_vectors(std::uint32_t D, int block_count, prime_symbols& symbols) {
    portable_vectors::pass_over_blocks(D, block_count, symbols);
}

#endif
