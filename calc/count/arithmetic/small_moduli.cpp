/*
 * The first call computes the moduli and inverses; later calls return the same table.
 */
#include "calc/count/arithmetic/small_moduli.h"

#include <numeric>

#include "calc/count/arithmetic/modular_roots.h"

namespace {
small_modulus_table make_table() {
    small_modulus_table table{};
    for (std::uint32_t d = 1; d <= 2 * largest_small_modulus; ++d) table.moduli[d] = make_small_modulus(d);
    for (std::uint32_t m = 1; m <= largest_small_modulus; ++m) {
        // Row m has m entries, so row 5 starts at 1 + 2 + 3 + 4 = 10.
        std::uint8_t* const row = table.inverses + m * (m - 1) / 2;
        for (std::uint32_t x = 1; x < m; ++x) {
            // inverse_mod requires coprime arguments; skipped entries keep the zero from table{}.
            if (std::gcd(x, m) == 1) row[x] = static_cast<std::uint8_t>(inverse_mod(x, m));
        }
    }
    return table;
}
}  // namespace

const small_modulus_table& small_moduli() {
    static const small_modulus_table table = make_table();
    return table;
}
