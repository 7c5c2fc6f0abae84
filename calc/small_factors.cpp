/*
 * Sieves the smallest prime of every a, then divides out its full power to leave the cofactor;
 * built once, at the first call.
 */
#include "calc/small_factors.h"

namespace {
small_factor_table build_table() {
    small_factor_table table{};
    constexpr std::int32_t limit = largest_first_coefficient;
    for (std::int32_t a = 2; a <= limit; ++a) {
        if (table.smallest_prime[a] != 0) continue;
        table.prime_modulus[table.prime_count] = make_fast_modulus(static_cast<std::uint64_t>(a));
        table.primes[table.prime_count++] = static_cast<std::uint16_t>(a);
        for (std::int32_t multiple = a; multiple <= limit; multiple += a) {
            // Primes come in ascending order, so the first one written is the smallest: 12 keeps 2
            // when 3 reaches it.
            if (table.smallest_prime[multiple] == 0) {
                table.smallest_prime[multiple] = static_cast<std::uint16_t>(a);
            }
        }
    }
    for (std::int32_t a = 2; a <= limit; ++a) {
        std::int32_t p = table.smallest_prime[a];
        std::int32_t rest = a / p;
        std::uint8_t count = 1;
        // For a = 12, rest goes from 6 to 3 and count ends at 2; a prime power ends at rest = 1.
        while (rest % p == 0) {
            rest /= p;
            count++;
        }
        table.exponent[a] = count;
        table.cofactor[a] = static_cast<std::uint16_t>(rest);
    }
    return table;
}
}  // namespace

const small_factor_table& small_factors() {
    static const small_factor_table table = build_table();
    return table;
}
