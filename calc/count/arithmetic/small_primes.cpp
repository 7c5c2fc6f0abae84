/*
 * Sieves the primes once, on the first call of small_primes(), and keeps each prime's reduction
 * constants beside it; later calls return the same table.
 */
#include "calc/count/arithmetic/small_primes.h"

#include "calc/count/arithmetic/modular_roots.h"

namespace {
small_prime_table build_table() {
    small_prime_table table{};
    constexpr std::int32_t limit = largest_first_coefficient;
    bool composite[limit + 1] = {};
    std::int32_t count = 0;
    for (std::int32_t y = 2; y <= limit; ++y) {
        if (!composite[y] && count < small_prime_count) {
            table.primes[count] = static_cast<std::uint16_t>(y);
            table.prime_modulus[count] = make_fast_modulus(static_cast<std::uint64_t>(y));
            // For p = 2 the only nonzero residue is 1, so no generator is searched for.
            table.tonelli_shanks_generator[count] =
                y == 2 ? 1 : static_cast<std::uint16_t>(tonelli_shanks_generator(static_cast<std::uint64_t>(y)));
            count++;
            for (std::int32_t multiple = y * 2; multiple <= limit; multiple += y) composite[multiple] = true;
        }
        // Stored after the count has moved, so y itself is included: primes_up_to[10] = 4.
        table.primes_up_to[y] = static_cast<std::uint16_t>(count);
    }
    return table;
}
}  // namespace

const small_prime_table& small_primes() {
    static const small_prime_table table = build_table();
    return table;
}
