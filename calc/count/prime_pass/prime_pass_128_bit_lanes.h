// The lanes of the paths on 128-bit vectors (NEON, WebAssembly SIMD, and
// SSE2 or whatever the compiler has for the portable vectors): eight 16-bit
// lanes, four blocks together, eight vectors a power step. Included inside a
// path's namespace, after its CLASSNO_PASS_TARGET and CLASSNO_LANES; brings
// the primitives every path on the compilers' vector types shares.
typedef std::int16_t lanes __attribute__((vector_size(16)));
constexpr lane_vectors shape = {.lane_count = 8, .lane_bits = 16, .blocks_together = 4, .power_vectors_a_step = 8};

#include "calc/count/prime_pass/prime_pass_vector_lanes.h"
