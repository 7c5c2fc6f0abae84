// The reduced forms (a, b, c) for one first coefficient a with 4a^2 >= D,
// where c >= a is not automatic.
#pragma once

#include <cstdint>

#include "calc/count/pass_workspace.h"

// `factors` is a's factorization; a's root count is not 0.
std::uint32_t shell_forms(const pass_workspace& space, std::uint32_t a, const factorization& factors);

// 4a divides n < 2^32 exactly when n * ceil(2^64 / 4a) (mod 2^64) is below
// ceil(2^64 / 4a) (Lemire, Kaser and Kurz, "Faster remainder by direct
// computation", 2019): one multiplication instead of a division.
struct divisibility_test {
    std::uint64_t inverse;
    constexpr bool divides(std::uint32_t n) const { return std::uint64_t{n} * inverse < inverse; }
};

constexpr divisibility_test make_divisibility_test(std::uint32_t divisor) {
    return divisibility_test{UINT64_MAX / divisor + 1};
}

// For every a = m * p with p the split primes split_primes[first_split,
// end_split), all above m's primes and above m itself, counted through p's
// root classes.
std::int64_t shell_leaves_forms(const pass_workspace& space, std::uint32_t m, std::uint32_t first_split,
                                std::uint32_t end_split);
