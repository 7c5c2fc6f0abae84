// Four lanes of floats and 32-bit integers for the leaves' root tests, in
// the vector types of GCC and Clang, which every target compiles (SSE2 on
// any x86-64, NEON, WebAssembly SIMD, or words where there are none).
// Floats hold the values below 2^16, whole and so exact (float_modulus);
// 32-bit integers the squares.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "calc/count/arithmetic/small_moduli.h"

namespace leaf_vectors {
constexpr int lanes = 4;
typedef float float_lanes __attribute__((vector_size(16)));
typedef std::int32_t int_lanes __attribute__((vector_size(16)));
typedef std::uint32_t word_lanes __attribute__((vector_size(16)));

inline float_lanes float_of(int_lanes x) { return __builtin_convertvector(x, float_lanes); }
inline int_lanes truncated(float_lanes x) { return __builtin_convertvector(x, int_lanes); }
// |x|, the sign bit cleared (a cast between vector types keeps the bits).
inline float_lanes magnitude(float_lanes x) { return (float_lanes)((int_lanes)x & INT32_MAX); }
// x^2 for 0 <= x < 2^15. SSE2 has no product of 32-bit lanes (the
// compiler would build each from two 64-bit ones and shuffles), but x fits
// the low 16 bits of its lane, whose high ones are 0: the sum of the
// products of 16-bit halves is x^2 in one instruction. Lanes that hold no
// leaf may be larger, 0 <= x < 2^24: their squares are some value.
inline int_lanes square_of(int_lanes x) {
#if defined(__SSE2__)
    return (int_lanes)_mm_madd_epi16((__m128i)x, (__m128i)x);
#else
    return (int_lanes)((word_lanes)x * (word_lanes)x);
#endif
}
// min(x, 2a - x) for x in (0, 2a), as a - |x - a| where there is no
// vector minimum.
inline float_lanes least_of(float_lanes x, float_lanes a, float_lanes two_a) {
#if defined(__SSE2__)
    (void)a;
    return (float_lanes)_mm_min_ps((__m128)x, (__m128)(two_a - x));
#else
    (void)two_a;
    return a - magnitude(x - a);
#endif
}
// The float_modulus of each d <= 2 * 163, made when the program is
// compiled: each is a division otherwise, one a leaf or a call.
struct float_modulus_table {
    float_modulus moduli[2 * largest_small_modulus + 1];  // by d, from 1
};
constexpr float_modulus_table make_float_modulus_table() {
    float_modulus_table table{};
    for (std::uint32_t d = 1; d <= 2 * largest_small_modulus; ++d) table.moduli[d] = make_float_modulus(d);
    return table;
}
inline constexpr float_modulus_table float_moduli = make_float_modulus_table();

// t mod d as float_modulus::reduce, lane by lane.
inline float_lanes reduced(float_lanes t, const float_modulus& modulus) {
    return t - float_of(truncated(t * modulus.reciprocal)) * modulus.d;
}
}  // namespace leaf_vectors
