// Plain, slow arithmetic that the count's helpers are checked against: plain
// % and trial division only.
#pragma once

#include <cstdint>
#include <vector>

inline bool is_prime_by_trial_division(std::uint64_t n) {
    if (n < 2) return false;
    for (std::uint64_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

inline std::vector<std::uint32_t> primes_below(std::uint32_t limit) {
    std::vector<std::uint32_t> primes;
    for (std::uint32_t n = 2; n < limit; ++n) {
        if (is_prime_by_trial_division(n)) primes.push_back(n);
    }
    return primes;
}

// base^exponent mod m by repeated squaring with %, for m < 2^32.
inline std::uint64_t plain_power_mod(std::uint64_t base, std::uint64_t exponent, std::uint64_t m) {
    std::uint64_t result = 1 % m;
    base %= m;
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = result * base % m;
        base = base * base % m;
    }
    return result;
}

// The Legendre symbol (t / p) for an odd prime p by Euler's criterion.
inline int legendre_by_euler(std::uint64_t t, std::uint64_t p) {
    std::uint64_t power = plain_power_mod(t, (p - 1) / 2, p);
    return power == 0 ? 0 : (power == 1 ? 1 : -1);
}

// Every x in [0, m) with x*x = -D (mod m), by trying them all.
inline std::vector<std::uint32_t> roots_by_search(std::uint32_t D, std::uint64_t m) {
    std::vector<std::uint32_t> roots;
    std::uint64_t minus_D = (m - D % m) % m;
    for (std::uint64_t x = 0; x < m; ++x) {
        if (x * x % m == minus_D) roots.push_back(static_cast<std::uint32_t>(x));
    }
    return roots;
}
