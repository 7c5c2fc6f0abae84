/*
 * Builds one shared table on the first call, holding reduction constants and modular inverses, so
 * that the root joins need no division.
 */
#include "calc/count/small_moduli.h"

namespace {
// x^-1 mod m by Euclid's algorithm, or 0 when they share a factor.
std::uint32_t inverse_or_0(std::uint32_t x, std::uint32_t m) {
    std::int32_t r0 = static_cast<std::int32_t>(m), r1 = static_cast<std::int32_t>(x), s0 = 0, s1 = 1;
    // Each pass keeps r0 = s0 * x and r1 = s1 * x (mod m): x = 2, m = 5 ends with s0 = -2,
    // returned as 3.
    while (r1 != 0) {
        const std::int32_t q = r0 / r1, r2 = r0 - q * r1, s2 = s0 - q * s1;
        r0 = r1, r1 = r2, s0 = s1, s1 = s2;
    }
    if (r0 != 1) return 0;
    return static_cast<std::uint32_t>(s0 < 0 ? s0 + static_cast<std::int32_t>(m) : s0);
}

small_modulus_table make_table() {
    small_modulus_table table{};
    // Twice the range of the inverses, as join_large_part also reduces mod 2m.
    for (std::uint32_t d = 1; d <= 2 * largest_small_modulus; ++d) table.moduli[d] = make_small_modulus(d);
    for (std::uint32_t m = 1; m <= largest_small_modulus; ++m) {
        // Row m takes m bytes after the shorter rows, so m = 3 starts at 3; row[0] stays 0.
        std::uint8_t* const row = table.inverses + m * (m - 1) / 2;
        for (std::uint32_t x = 1; x < m; ++x) row[x] = static_cast<std::uint8_t>(inverse_or_0(x, m));
    }
    return table;
}
}  // namespace

const small_modulus_table& small_moduli() {
    static const small_modulus_table table = make_table();
    return table;
}
