#include "calc/count/arithmetic/modular_roots.h"

#include <bit>

#include "calc/count/arithmetic/fast_modulus.h"
#include "calc/count/arithmetic/precondition.h"
#include "calc/count/arithmetic/root_bounds.h"

namespace {
std::uint64_t power_mod(std::uint64_t base, std::uint64_t exponent, const fast_modulus& modulus) {
    std::uint64_t result = reduce(1, modulus);
    base = reduce(base, modulus);
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1) result = reduce(result * base, modulus);
        base = reduce(base * base, modulus);
    }
    return result;
}

std::uint64_t integer_power(std::uint64_t base, int exponent) {
    std::uint64_t result = 1;
    while (exponent-- > 0) result *= base;
    return result;
}

// -D mod m, for m >= 1.
std::uint64_t negated_mod(std::uint32_t D, std::uint64_t m) { return (m - D % m) % m; }

bool is_root(std::uint64_t x, std::uint32_t D, std::uint64_t m) {
    return (x * x + D) % m == 0;
}
}  // namespace

namespace {
// (t / n) for odd n below small_jacobi_limit and t < n, so that the last
// steps of Euclid's form, the small ones, become one look-up.
constexpr std::uint32_t small_jacobi_limit = 128;

struct small_jacobi_table {
    std::int8_t symbol[small_jacobi_limit / 2][small_jacobi_limit];  // [n / 2][t]
};

constexpr small_jacobi_table make_small_jacobi_table() {
    small_jacobi_table table{};
    for (std::uint32_t n = 1; n < small_jacobi_limit; n += 2) {
        for (std::uint32_t t = 0; t < n; ++t) {
            // By Euler's criterion over the prime factors of n, from scratch.
            int symbol = 1;
            std::uint32_t rest = n;
            for (std::uint32_t q = 3; q <= rest; q += 2) {
                while (rest % q == 0) {
                    rest /= q;
                    std::uint32_t power = 1;
                    for (std::uint32_t i = 0; i < (q - 1) / 2; ++i) power = power * (t % q) % q;
                    symbol *= power == 1 ? 1 : (power == 0 ? 0 : -1);
                }
            }
            table.symbol[n / 2][t] = static_cast<std::int8_t>(symbol);
        }
    }
    return table;
}

constexpr small_jacobi_table small_jacobi = make_small_jacobi_table();
}  // namespace

int jacobi_symbol(std::uint64_t value, std::uint64_t modulus) {
    CLASSNO_ASSERT(modulus % 2 == 1 && modulus <= UINT32_MAX);
    // Euclid's form in 32 bits (every modulus here is below 2^17), with the
    // sign kept as a parity bit: the sign rules are data, not branches, as
    // they are unpredictable. It ends in a table once the modulus is small.
    std::uint32_t top = static_cast<std::uint32_t>(value % modulus);
    std::uint32_t bottom = static_cast<std::uint32_t>(modulus);
    std::uint32_t sign = 0;
    while (bottom >= small_jacobi_limit) {
        if (top == 0) return 0;  // gcd = bottom > 1
        std::uint32_t twos = static_cast<std::uint32_t>(std::countr_zero(top));
        top >>= twos;
        sign ^= twos & ((bottom >> 1) ^ (bottom >> 2));  // (2/n) = -1 for n = 3, 5 (mod 8)
        sign ^= (top & bottom) >> 1;                     // reciprocity: both 3 (mod 4)
        std::uint32_t remainder = bottom % top;
        bottom = top;
        top = remainder;
    }
    int symbol = small_jacobi.symbol[bottom / 2][top];
    return sign & 1 ? -symbol : symbol;
}

std::uint64_t tonelli_shanks_generator(std::uint64_t p) {
    const fast_modulus modulus = make_fast_modulus(p);
    std::uint64_t odd_part = (p - 1) >> std::countr_zero(p - 1);
    std::uint64_t non_residue = 2;
    while (jacobi_symbol(non_residue, p) != -1) non_residue++;
    return power_mod(non_residue, odd_part, modulus);
}

std::uint64_t sqrt_mod_prime(std::uint64_t residue, const fast_modulus& modulus, std::uint64_t generator) {
    const std::uint64_t p = modulus.divisor;
    residue = reduce(residue, modulus);
    CLASSNO_ASSERT(p % 2 == 1 && residue != 0);
    if (p % 4 == 3) return power_mod(residue, (p + 1) / 4, modulus);
    // Tonelli-Shanks: p - 1 = odd_part * 2^twos.
    int twos = std::countr_zero(p - 1);
    std::uint64_t odd_part = (p - 1) >> twos;
    std::uint64_t c = generator;
    // One power for both: root = w^((q+1)/2) and t = w^q from y = w^((q-1)/2).
    std::uint64_t y = power_mod(residue, (odd_part - 1) / 2, modulus);
    std::uint64_t root = reduce(y * residue, modulus);
    std::uint64_t t = reduce(y * root, modulus);
    int m = twos;
    while (t != 1) {
        int i = 0;
        for (std::uint64_t square = t; square != 1; square = reduce(square * square, modulus)) i++;
        std::uint64_t b = c;
        for (int j = 0; j < m - i - 1; ++j) b = reduce(b * b, modulus);
        m = i;
        c = reduce(b * b, modulus);
        t = reduce(t * c, modulus);
        root = reduce(root * b, modulus);
    }
    return root;
}

std::uint64_t inverse_mod(std::uint64_t value, std::uint64_t modulus) {
    // Extended Euclid in 32 bits: both are below 2^17 here.
    CLASSNO_ASSERT(modulus >= 2 && modulus < (std::uint64_t{1} << 31));
    std::int32_t old_r = static_cast<std::int32_t>(value % modulus);
    std::int32_t r = static_cast<std::int32_t>(modulus);
    std::int32_t old_s = 1, s = 0;
    while (r != 0) {
        std::int32_t quotient = old_r / r;
        std::int32_t next_r = old_r - quotient * r;
        old_r = r;
        r = next_r;
        std::int32_t next_s = old_s - quotient * s;
        old_s = s;
        s = next_s;
    }
    CLASSNO_ASSERT(old_r == 1);  // coprime
    std::int32_t m = static_cast<std::int32_t>(modulus);
    return static_cast<std::uint64_t>(old_s < 0 ? old_s + m : old_s);
}

std::uint32_t count_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D) {
    CLASSNO_ASSERT(p >= 2 && k >= 1 && D >= 1);
    // D = p^s * u with p not dividing u (D >= 1, so s <= 31).
    int s = 0;
    std::uint32_t u = D;
    while (u % p == 0) {
        u /= p;
        s++;
    }
    if (k <= s) return static_cast<std::uint32_t>(integer_power(p, k / 2));  // x*x = 0
    if (s % 2 == 1) return 0;
    // x = p^(s/2) * y with p not dividing y and y*y = -u (mod p^(k-s)); each
    // such y mod p^(k-s) stands for p^(s/2) values of x mod p^k.
    int t = k - s;
    std::uint32_t unit_roots;
    if (p != 2) {
        unit_roots = static_cast<std::uint32_t>(1 + jacobi_symbol(negated_mod(u, p), p));
    } else if (t == 1) {
        unit_roots = 1;
    } else if (t == 2) {
        unit_roots = negated_mod(u, 4) == 1 ? 2 : 0;
    } else {
        unit_roots = negated_mod(u, 8) == 1 ? 4 : 0;
    }
    return static_cast<std::uint32_t>(integer_power(p, s / 2)) * unit_roots;
}

int list_roots_mod_prime_power(std::uint32_t p, int k, std::uint32_t D,
                               std::uint64_t root_mod_p, std::uint32_t* roots) {
    CLASSNO_ASSERT(p >= 2 && k >= 1 && D >= 1 && integer_power(p, k) < (std::uint64_t{1} << 17));
    std::uint64_t modulus = p;
    if (p != 2 && D % p != 0) {
        CLASSNO_ASSERT(is_root(root_mod_p, D, p));
        // Hensel: the root mod p lifts to exactly one root mod each p^i.
        // In 32 bits: x < p^i <= p^(k-1) < 2^17 / 3, so x * x + D < 2^32.
        std::uint32_t x = static_cast<std::uint32_t>(root_mod_p);
        const std::uint32_t p32 = static_cast<std::uint32_t>(p);
        const std::uint32_t inverse_of_2x = k > 1 ? static_cast<std::uint32_t>(inverse_mod(2 * x % p32, p32)) : 0;
        std::uint32_t power = p32;
        for (int i = 1; i < k; ++i) {
            const std::uint32_t excess = (x * x + D) / power % p32;
            const std::uint32_t step = (p32 - excess) % p32 * inverse_of_2x % p32;
            x += step * power;
            power *= p32;
        }
        roots[0] = x;
        roots[1] = power - x;
        return 2;
    }
    // p = 2 or p divides D. Mod p the one root is D mod 2, or 0. The roots
    // mod p^(i+1) are among x + j*p^i for the roots x mod p^i; this lifting
    // runs only for p*p <= 4a <= 107,016, so p <= 327.
    roots[0] = p == 2 ? D % 2 : 0;
    int count = 1;
    for (int i = 1; i < k; ++i) {
        std::uint64_t next_modulus = modulus * p;
        std::uint32_t lifted[most_roots_mod_prime_power_below_2_17];
        int lifted_count = 0;
        for (int r = 0; r < count; ++r) {
            for (std::uint64_t j = 0; j < p; ++j) {
                std::uint64_t y = roots[r] + j * modulus;
                if (!is_root(y, D, next_modulus)) continue;
                CLASSNO_ASSERT(lifted_count < static_cast<int>(most_roots_mod_prime_power_below_2_17));
                lifted[lifted_count++] = static_cast<std::uint32_t>(y);
            }
        }
        for (int r = 0; r < lifted_count; ++r) roots[r] = lifted[r];
        count = lifted_count;
        modulus = next_modulus;
    }
    return count;
}
