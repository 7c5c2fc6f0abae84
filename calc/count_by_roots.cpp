#include "calc/count_by_roots.h"

#include <cstring>
#include <vector>

#include "calc/floor_sqrt.h"
#include "calc/modular_roots.h"
#include "calc/small_factors.h"

// A reduced form (a, b, c) has 3a^2 <= D, so a <= floor_sqrt(D / 3). For a
// fixed a, b runs over (-a, a], a full set of residues mod 2a, and b must
// satisfy b^2 = -D (mod 4a), which depends on b mod 2a only; c follows.
//
// Where 4a^2 < D every such b gives c = (b^2 + D) / 4a > a, so the form is
// reduced: a contributes root_count(a) = #{b mod 2a : b^2 = -D (mod 4a)}
// = N(4a) / 2, with N(m) the number of square roots of -D mod m. N is
// multiplicative, so root_count(a) is, with a = 2^e * (odd prime powers):
//     N(2^(e+2)) / 2  *  product of N(p^k).
// Where 4a^2 >= D the roots are listed (Chinese remainder theorem over the
// prime powers of 4a) and each b is tested for c >= a, and for b >= 0 when
// c = a.
//
// Ranges: a <= 26,754 and 4a <= 107,016, so every residue is below 2^17 and
// b^2 + D < 2^32 + 2^31 in 64 bits.

namespace {
constexpr std::int32_t table_size = largest_first_coefficient + 1;

// Per call; kept between calls so that no count allocates them again.
struct count_workspace {
    std::uint32_t root_count[table_size];         // root_count(a) for a <= a_limit
    std::uint8_t roots_of_unramified[table_size];  // 1 + (-D/p) for odd p not dividing D
    std::uint32_t sqrt_of_minus_D[table_size];     // cached root mod p, 0 = not yet
    std::vector<std::uint32_t> roots, merged;
};

constexpr std::uint8_t ramified = 0xFF;  // p = 2 or p divides D

count_workspace& workspace() {
    static count_workspace space;
    return space;
}

// The factor of root_count(a) for the power p^k of a's smallest prime.
std::uint32_t local_factor(const count_workspace& space, std::uint32_t p, int k, std::uint32_t D) {
    std::uint8_t unramified = space.roots_of_unramified[p];
    if (unramified != ramified) return unramified;  // Hensel: the same for every k
    if (p == 2) return count_roots_mod_prime_power(2, k + 2, D) / 2;
    return count_roots_mod_prime_power(p, k, D);
}

// The square roots of -D mod 4a, each in [0, 4a); returns their number.
std::size_t list_roots_mod_4a(count_workspace& space, std::uint32_t a, std::uint32_t D) {
    const small_factor_table& factors = small_factors();
    std::vector<std::uint32_t>& roots = space.roots;
    std::vector<std::uint32_t>& merged = space.merged;
    std::uint32_t part[512];

    // The power of 2 in 4a first, then each odd prime power.
    int twos = 2;
    std::uint32_t odd = a;
    while (odd % 2 == 0) {
        odd /= 2;
        twos++;
    }
    int count = list_roots_mod_prime_power(2, twos, D, 0, part);
    roots.assign(part, part + count);
    std::uint64_t modulus = std::uint64_t{1} << twos;

    while (odd > 1 && !roots.empty()) {
        std::uint32_t p = factors.smallest_prime[odd];
        int k = factors.exponent[odd];
        odd = factors.cofactor[odd];
        std::uint64_t root_mod_p = 0;
        if (space.roots_of_unramified[p] != ramified) {
            if (space.sqrt_of_minus_D[p] == 0) {
                space.sqrt_of_minus_D[p] =
                    static_cast<std::uint32_t>(sqrt_mod_prime((p - D % p) % p, p));
            }
            root_mod_p = space.sqrt_of_minus_D[p];
        }
        count = list_roots_mod_prime_power(p, k, D, root_mod_p, part);
        std::uint64_t prime_power = 1;
        for (int i = 0; i < k; ++i) prime_power *= p;

        // x = x1 (mod modulus), x = x2 (mod prime_power).
        std::uint64_t inverse = inverse_mod(modulus % prime_power, prime_power);
        merged.clear();
        for (std::uint32_t x1 : roots) {
            for (int j = 0; j < count; ++j) {
                std::uint64_t difference = (part[j] + prime_power - x1 % prime_power) % prime_power;
                merged.push_back(static_cast<std::uint32_t>(x1 + modulus * (difference * inverse % prime_power)));
            }
        }
        roots.swap(merged);
        modulus *= prime_power;
    }
    return roots.size();
}

// The reduced forms (a, b, c) for one a with 4a^2 >= D.
std::uint32_t count_near_the_boundary(count_workspace& space, std::uint32_t a, std::uint32_t D) {
    std::size_t root_total = list_roots_mod_4a(space, a, D);
    std::int64_t twice_a = 2 * std::int64_t{a};
    std::int64_t four_a_squared = twice_a * twice_a;
    std::uint32_t forms = 0;
    for (std::size_t i = 0; i < root_total; ++i) {
        std::int64_t b = space.roots[i] % twice_a;  // b in (-a, a]
        if (b > a) b -= twice_a;
        std::int64_t sum = b * b + D;               // = 4ac
        if (sum > four_a_squared || (sum == four_a_squared && b >= 0)) forms++;
    }
    return forms / 2;  // every b mod 2a is two roots mod 4a
}
}  // namespace

std::int32_t count_forms_of_discriminant(std::uint32_t D) {
    const small_factor_table& factors = small_factors();
    count_workspace& space = workspace();
    const std::uint32_t a_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>(D / 3)));
    // 4a^2 < D exactly when a <= floor_sqrt((D - 1) / 4).
    const std::uint32_t inner_limit = static_cast<std::uint32_t>(floor_sqrt(static_cast<std::int32_t>((D - 1) / 4)));

    std::memset(space.sqrt_of_minus_D, 0, sizeof(std::uint32_t) * (a_limit + 1));
    space.roots_of_unramified[2] = ramified;
    for (std::int32_t i = 1; i < factors.prime_count && factors.primes[i] <= a_limit; ++i) {
        std::uint32_t p = factors.primes[i];
        std::uint32_t residue = (p - D % p) % p;
        space.roots_of_unramified[p] =
            residue == 0 ? ramified : static_cast<std::uint8_t>(1 + jacobi_symbol(residue, p));
    }

    std::int64_t forms = 0;
    space.root_count[1] = 1;  // N(4) = 2 for every D = 0 or 3 (mod 4)
    for (std::uint32_t a = 1; a <= a_limit; ++a) {
        if (a > 1) {
            space.root_count[a] = space.root_count[factors.cofactor[a]] *
                                  local_factor(space, factors.smallest_prime[a], factors.exponent[a], D);
        }
        if (a <= inner_limit) {
            forms += space.root_count[a];
        } else if (space.root_count[a] != 0) {
            forms += count_near_the_boundary(space, a, D);
        }
    }
    return static_cast<std::int32_t>(forms);
}
