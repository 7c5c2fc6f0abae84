// The AVX-512 BW instructions the prime pass uses, written out lane by
// lane, so that its AVX-512 path (compiled with CLASSNO_AVX512_EMULATED
// against this header in place of the compiler's) can be checked on a
// processor without AVX-512. Only what the pass uses, with the processor's
// definitions of each instruction.
#pragma once

#include <cstdint>
#include <cstring>

// Lane 0 is the lowest in memory. The copies below rely on these structs being exactly 32 and 64
// bytes, with nothing but lanes in them.
struct __m256i { std::int16_t lane[16]; };
struct __m512i { std::int16_t lane[32]; };
using __mmask32 = std::uint32_t;

namespace emulated {
// Keeps the low 16 bits, as the lanes do on overflow: 40000 becomes 40000 - 65536 = -25536.
inline std::int16_t wrap(std::int32_t value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value)); }
// Stops sign extension when a lane is widened: -1 is read as 65535.
inline std::uint16_t as_unsigned(std::int16_t value) { return static_cast<std::uint16_t>(value); }
// Calls f with each lane number and gathers the results in a new vector, so no operand changes
// while it is still being read.
template <class op>
inline __m512i each(op f) {
    __m512i out;
    for (int l = 0; l < 32; ++l) out.lane[l] = f(l);
    return out;
}
template <class op>
inline __mmask32 mask_of(op f) {
    __mmask32 out = 0;
    // Lane l sets bit l. The cast to unsigned comes before the shift because lane 31 reaches the
    // top bit.
    for (int l = 0; l < 32; ++l) out |= static_cast<__mmask32>(f(l) ? 1 : 0) << l;
    return out;
}
inline bool bit(__mmask32 m, int l) { return (m >> l) & 1u; }
}  // namespace emulated

inline __m256i _mm256_loadu_si256(const __m256i* from) {
    __m256i out;
    // memcpy accepts any address, as an unaligned load must.
    std::memcpy(&out, from, sizeof out);
    return out;
}
inline void _mm512_storeu_si512(void* to, __m512i value) { std::memcpy(to, &value, sizeof value); }
inline __m512i _mm512_castsi256_si512(__m256i low) {
    // The upper 16 lanes are zero here, but the instruction set leaves them undefined, so a caller
    // must fill them before use.
    __m512i out{};
    std::memcpy(out.lane, low.lane, sizeof low);
    return out;
}
inline __m512i _mm512_inserti64x4(__m512i into, __m256i high, int half) {
    // Only the lowest bit of half counts: 0 replaces lanes 0 to 15, 1 replaces lanes 16 to 31.
    std::memcpy(into.lane + 16 * (half & 1), high.lane, sizeof high);
    return into;
}
inline __m512i _mm512_set1_epi16(short value) {
    return emulated::each([&](int) { return static_cast<std::int16_t>(value); });
}
inline __m512i _mm512_add_epi16(__m512i a, __m512i b) {
    // The sum is taken in int and then wrapped, so 32767 + 1 gives -32768 without signed overflow.
    return emulated::each([&](int l) { return emulated::wrap(a.lane[l] + b.lane[l]); });
}
inline __m512i _mm512_sub_epi16(__m512i a, __m512i b) {
    return emulated::each([&](int l) { return emulated::wrap(a.lane[l] - b.lane[l]); });
}
inline __m512i _mm512_mask_add_epi16(__m512i src, __mmask32 m, __m512i a, __m512i b) {
    // Lanes whose bit is clear come from src, not from a.
    return emulated::each([&](int l) { return emulated::bit(m, l) ? emulated::wrap(a.lane[l] + b.lane[l]) : src.lane[l]; });
}
inline __m512i _mm512_mullo_epi16(__m512i a, __m512i b) {
    // The low half of the product: 300 * 300 = 90000 = 65536 + 24464 gives 24464.
    return emulated::each([&](int l) { return emulated::wrap(std::int32_t{a.lane[l]} * b.lane[l]); });
}
inline __m512i _mm512_mulhi_epi16(__m512i a, __m512i b) {
    // The high half, rounded down and not toward zero: 300 * 300 gives 1, and -1 * 1 gives -1.
    return emulated::each([&](int l) { return static_cast<std::int16_t>((std::int32_t{a.lane[l]} * b.lane[l]) >> 16); });
}
inline __m512i _mm512_mulhi_epu16(__m512i a, __m512i b) {
    return emulated::each([&](int l) {
        // The product needs 32 unsigned bits: 65535 * 65535 is 0xFFFE0001, whose high half 0xFFFE
        // is stored as -2.
        const std::uint32_t product = std::uint32_t{emulated::as_unsigned(a.lane[l])} * emulated::as_unsigned(b.lane[l]);
        return emulated::wrap(static_cast<std::int32_t>(product >> 16));
    });
}
inline __m512i _mm512_slli_epi16(__m512i a, unsigned count) {
    return emulated::each([&](int l) {
        // Counts above 15 clear the lane, as the instruction does. Up to 15, the widened value
        // still fits an int.
        return count > 15 ? std::int16_t{0} : emulated::wrap(emulated::as_unsigned(a.lane[l]) << count);
    });
}
inline __m512i _mm512_mask_blend_epi16(__mmask32 m, __m512i a, __m512i b) {
    // A set bit picks b, the second operand; in the masked move below, a set bit picks a.
    return emulated::each([&](int l) { return emulated::bit(m, l) ? b.lane[l] : a.lane[l]; });
}
inline __m512i _mm512_mask_mov_epi16(__m512i src, __mmask32 m, __m512i a) {
    return emulated::each([&](int l) { return emulated::bit(m, l) ? a.lane[l] : src.lane[l]; });
}
inline __mmask32 _mm512_cmpeq_epi16_mask(__m512i a, __m512i b) {
    return emulated::mask_of([&](int l) { return a.lane[l] == b.lane[l]; });
}
inline __mmask32 _mm512_cmpgt_epi16_mask(__m512i a, __m512i b) {
    // The comparison is signed: a lane holding 40000 as unsigned counts as -25536 and is below 0.
    return emulated::mask_of([&](int l) { return a.lane[l] > b.lane[l]; });
}
inline __mmask32 _mm512_movepi16_mask(__m512i a) {
    return emulated::mask_of([&](int l) { return a.lane[l] < 0; });
}
inline __m512i _mm512_srai_epi16(__m512i a, unsigned count) {
    // Counts above 15 act as 15, leaving only copies of the sign: 0 or -1.
    return emulated::each([&](int l) { return static_cast<std::int16_t>(a.lane[l] >> (count > 15 ? 15 : count)); });
}
inline __m512i _mm512_abs_epi16(__m512i a) {
    // -32768 has no positive counterpart in 16 bits and stays -32768.
    return emulated::each([&](int l) { return emulated::wrap(a.lane[l] < 0 ? -a.lane[l] : a.lane[l]); });
}
inline __m512i _mm512_xor_si512(__m512i a, __m512i b) {
    return emulated::each([&](int l) { return static_cast<std::int16_t>(a.lane[l] ^ b.lane[l]); });
}
inline __m512i _mm512_maskz_mov_epi16(__mmask32 m, __m512i a) {
    return emulated::each([&](int l) { return emulated::bit(m, l) ? a.lane[l] : std::int16_t{0}; });
}
// Within each 128-bit quarter: its low (or high) four lanes of a and b, in turn.
inline __m512i _mm512_unpacklo_epi16(__m512i a, __m512i b) {
    // Even lanes take from a, odd ones from b. For l = 11 the quarter starts at 8 and 11 % 8 / 2 =
    // 1, so the result is lane 9 of b.
    return emulated::each([&](int l) { return (l % 2 ? b : a).lane[l / 8 * 8 + l % 8 / 2]; });
}
inline __m512i _mm512_unpackhi_epi16(__m512i a, __m512i b) {
    // The extra 4 moves to the upper half of the quarter: l = 11 now takes lane 13 of b.
    return emulated::each([&](int l) { return (l % 2 ? b : a).lane[l / 8 * 8 + 4 + l % 8 / 2]; });
}
