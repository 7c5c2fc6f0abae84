#include "calc/count_by_roots.h"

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

// 2 and the odd primes dividing D: at most 1 + 9 of them below 26,755,
// since 2*3*5*...*29 exceeds 2^31. Their factors depend on the exponent.
constexpr int most_ramified_primes = 10;
constexpr int most_exponent = 16;  // 2^15 <= 26,754 < 3^10; 4a needs 2^16

// Per call; kept between calls so that no count allocates them again.
struct count_workspace {
    std::uint32_t root_count[table_size];  // root_count(a) for a <= a_limit
    // For odd p not dividing D: 1 + (-D/p), the factor of root_count for
    // every power of p. For 2 and p dividing D: first_ramified + an index
    // into ramified_factor.
    std::uint8_t prime_kind[table_size];
    std::uint32_t ramified_factor[most_ramified_primes][most_exponent + 1];
    // A square root of -D mod p, found at the first need: D in the high
    // half, the root in the low half; another D in the high half (or 0, as
    // at the start) means not yet found for this D.
    std::uint64_t sqrt_of_minus_D[table_size];
    std::vector<std::uint32_t> roots, merged;
};

constexpr std::uint8_t first_ramified = 3;

bool is_ramified(std::uint8_t kind) { return kind >= first_ramified; }

count_workspace& workspace() {
    static count_workspace space;
    return space;
}

// The factor of root_count(a) for the power p^k of a's smallest prime.
std::uint32_t local_factor(const count_workspace& space, std::uint32_t p, int k) {
    std::uint8_t kind = space.prime_kind[p];
    if (!is_ramified(kind)) return kind;  // Hensel: the same for every k
    return space.ramified_factor[kind - first_ramified][k];
}

// Marks p as ramified and fills its factors for every exponent up to
// `exponent_limit`: N(2^(k+2)) / 2 for p = 2, N(p^k) otherwise.
void add_ramified_prime(count_workspace& space, int& ramified_count, std::uint32_t p,
                        int exponent_limit, std::uint32_t D) {
    int index = ramified_count++;
    space.prime_kind[p] = static_cast<std::uint8_t>(first_ramified + index);
    for (int k = 1; k <= exponent_limit; ++k) {
        space.ramified_factor[index][k] = p == 2 ? count_roots_mod_prime_power(2, k + 2, D) / 2
                                                 : count_roots_mod_prime_power(p, k, D);
    }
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
        if (!is_ramified(space.prime_kind[p])) {
            std::uint64_t& cached = space.sqrt_of_minus_D[p];
            if (cached >> 32 != D) cached = std::uint64_t{D} << 32 | sqrt_mod_prime((p - D % p) % p, p);
            root_mod_p = cached & 0xFFFFFFFFu;
        }
        count = list_roots_mod_prime_power(p, k, D, root_mod_p, part);
        std::uint64_t prime_power = 1;
        for (int i = 0; i < k; ++i) prime_power *= p;

        // x = x1 (mod modulus), x = x2 (mod prime_power): x = x1 + modulus *
        // ((x2 - x1) / modulus mod prime_power). All below 2^17, products 2^34.
        const fast_modulus by_prime_power = make_fast_modulus(prime_power);
        std::uint64_t inverse = inverse_mod(reduce(modulus, by_prime_power), prime_power);
        merged.clear();
        for (std::uint32_t x1 : roots) {
            std::uint64_t x1_reduced = reduce(x1, by_prime_power);
            for (int j = 0; j < count; ++j) {
                std::uint64_t difference = part[j] + prime_power - x1_reduced;
                std::uint64_t steps = reduce(difference * inverse, by_prime_power);
                merged.push_back(static_cast<std::uint32_t>(x1 + modulus * steps));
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
        std::int64_t b = space.roots[i];  // in [0, 4a): to b mod 2a in (-a, a]
        if (b >= twice_a) b -= twice_a;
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

    int ramified_count = 0;
    add_ramified_prime(space, ramified_count, 2, most_exponent - 2, D);
    for (std::int32_t i = 1; i < factors.prime_count && factors.primes[i] <= a_limit; ++i) {
        std::uint32_t p = factors.primes[i];
        std::uint32_t remainder = static_cast<std::uint32_t>(reduce(D, factors.prime_modulus[i]));
        std::uint32_t residue = remainder == 0 ? 0 : p - remainder;
        if (residue == 0) {
            add_ramified_prime(space, ramified_count, p, most_exponent, D);
        } else {
            space.prime_kind[p] = static_cast<std::uint8_t>(1 + jacobi_symbol(residue, p));
        }
    }

    std::int64_t forms = 0;
    space.root_count[1] = 1;  // N(4) = 2 for every D = 0 or 3 (mod 4)
    for (std::uint32_t a = 1; a <= a_limit; ++a) {
        if (a > 1) {
            space.root_count[a] = space.root_count[factors.cofactor[a]] *
                                  local_factor(space, factors.smallest_prime[a], factors.exponent[a]);
        }
        if (a <= inner_limit) {
            forms += space.root_count[a];
        } else if (space.root_count[a] != 0) {
            forms += count_near_the_boundary(space, a, D);
        }
    }
    return static_cast<std::int32_t>(forms);
}

std::size_t count_by_roots_memory_bytes() {
    const count_workspace& space = workspace();
    return sizeof(small_factor_table) + sizeof(count_workspace) +
           (space.roots.capacity() + space.merged.capacity()) * sizeof(std::uint32_t);
}
