// The prime pass in each of its forms against Euler's criterion computed
// directly, prime by prime: the kind of every odd prime of the table and,
// for the split ones, that the root squares to -D. The form on words runs
// on the machines of the web page without SIMD; here it is called by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "calc/count/arithmetic/small_primes.h"
#include "calc/count/prime_pass/prime_lanes.h"
#include "calc/count/prime_pass/prime_pass.h"
#include "calc/count/prime_pass/prime_pass_choice.h"
#include "calc/count/prime_pass/prime_pass_paths.h"
#include "tests/unit/awkward_shapes.h"

namespace {
std::uint32_t power_mod(std::uint64_t base, std::uint32_t exponent, std::uint32_t p) {
    std::uint64_t result = 1;
    base %= p;
    for (; exponent > 0; exponent >>= 1, base = base * base % p) {
        if (exponent & 1u) result = result * base % p;
    }
    return static_cast<std::uint32_t>(result);
}

// The forms by name, and the path the count takes now (chosen, or forced).
enum class pass_form { words, lanes_16_bit, portable, chosen };

const char* form_name(pass_form form) {
    switch (form) {
        case pass_form::words: return "words";
        case pass_form::lanes_16_bit: return "16-bit lanes";
        case pass_form::portable: return "portable";
        case pass_form::chosen: return "chosen";
    }
    return "";
}

prime_symbols symbols;  // about 9 KiB: not on the stack

void run_form(pass_form form, std::uint32_t D) {
    const int all_blocks = lane_blocks_up_to(largest_first_coefficient);
    switch (form) {
        case pass_form::words: prime_pass_portable_words(D, all_blocks, symbols); break;
        case pass_form::lanes_16_bit:
            if constexpr (CLASSNO_BUILDS_PORTABLE_VECTORS_PATH) prime_pass_portable_vectors(D, all_blocks, symbols);
            break;
        case pass_form::portable:
            force_portable_prime_pass(true);
            run_prime_pass(D, largest_first_coefficient, symbols);
            force_portable_prime_pass(false);
            break;
        case pass_form::chosen: run_prime_pass(D, largest_first_coefficient, symbols); break;
    }
}

// Every odd prime of the table, and the list of ramified primes.
void expect_symbols(pass_form form, std::uint32_t D) {
    run_form(form, D);
    const small_prime_table& table = small_primes();
    int ramified = 0;
    for (int i = 1; i < small_prime_count; ++i) {
        const std::uint32_t p = table.primes[i];
        const std::uint32_t minus_D = (p - D % p) % p;
        const std::uint8_t kind = minus_D == 0                                   ? kind_ramified
                                  : power_mod(minus_D, (p - 1) / 2, p) == 1 ? kind_split
                                                                                 : kind_inert;
        ASSERT_EQ(kind_of(symbols, i), kind) << form_name(form) << ", D = " << D << ", p = " << p;
        if (kind == kind_split) {
            const std::uint32_t root = root_of(symbols, i);
            ASSERT_LT(root, p) << form_name(form) << ", D = " << D << ", p = " << p;
            ASSERT_EQ(std::uint64_t{root} * root % p, minus_D) << form_name(form) << ", D = " << D << ", p = " << p;
        }
        if (kind == kind_ramified) {
            ++ramified;
            bool listed = false;
            for (int r = 0; r < symbols.ramified_count; ++r) listed |= symbols.ramified[r] == i;
            ASSERT_TRUE(listed) << form_name(form) << ", D = " << D << ", p = " << p;
        }
    }
    ASSERT_EQ(symbols.ramified_count, ramified) << form_name(form) << ", D = " << D;
}

std::vector<std::uint32_t> pass_values() {
    std::vector<std::uint32_t> values;
    for (std::uint32_t D = 1; D <= 300; ++D) values.push_back(D);
    for (std::int32_t D : awkward_values()) values.push_back(static_cast<std::uint32_t>(D));
    // D's 16-bit halves at their ends: the lanes reduce D by its halves.
    for (std::uint32_t high : {0u, 1u, 0x4000u, 0x7FFFu}) {
        for (std::uint32_t low : {0u, 1u, 0x7FFFu, 0x8000u, 0xFFFEu, 0xFFFFu}) {
            if ((high << 16 | low) != 0) values.push_back(high << 16 | low);
        }
    }
    std::mt19937 generator(20261220);
    std::uniform_int_distribution<std::uint32_t> pick(1, INT32_MAX);
    for (int i = 0; i < 300; ++i) values.push_back(pick(generator));
    return values;
}
}  // namespace

TEST(prime_pass, every_form_matches_euler_criterion) {
    for (pass_form form : {pass_form::words, pass_form::lanes_16_bit, pass_form::portable, pass_form::chosen}) {
        if (form == pass_form::lanes_16_bit && !CLASSNO_BUILDS_PORTABLE_VECTORS_PATH) continue;
        for (std::uint32_t D : pass_values()) expect_symbols(form, D);
    }
}

// Each path the count can be forced onto, or a line saying it is skipped.
TEST(prime_pass, every_path_matches_euler_criterion) {
    for (prime_pass_path path : every_prime_pass_path) {
        if (!force_prime_pass_path(path)) {
            std::printf("[ SKIPPED  ] the %s path: it needs %s\n", prime_pass_path_name(path), facts_of(path).needs);
            continue;
        }
        for (std::uint32_t D : pass_values()) {
            expect_symbols(pass_form::chosen, D);
            if (HasFatalFailure()) break;
        }
        unforce_prime_pass_path();
        ASSERT_FALSE(HasFatalFailure()) << prime_pass_path_name(path) << " path";
    }
}

// The choice of path: a path the build or processor lacks is refused and
// changes nothing; forcing and unforcing return to the path chosen at the
// first count; the portable path in words is there on every machine.
TEST(prime_pass, forcing_a_path_keeps_to_what_the_machine_has) {
    const prime_pass_path chosen = current_prime_pass_path();
    ASSERT_TRUE(prime_pass_path_available(chosen));
    ASSERT_TRUE(prime_pass_path_available(prime_pass_path::portable_words));
    constexpr bool portable_pass_has_vectors = facts_of(prime_pass_path::portable_vectors).built;
    ASSERT_EQ(prime_pass_path_available(prime_pass_path::portable_vectors), portable_pass_has_vectors);
    for (prime_pass_path path : every_prime_pass_path) {
        const bool available = prime_pass_path_available(path);
        ASSERT_EQ(force_prime_pass_path(path), available) << prime_pass_path_name(path);
        ASSERT_EQ(current_prime_pass_path(), available ? path : chosen) << prime_pass_path_name(path);
        unforce_prime_pass_path();
        ASSERT_EQ(current_prime_pass_path(), chosen);
    }
    force_portable_prime_pass(true);
    EXPECT_EQ(current_prime_pass_path(), portable_pass_has_vectors ? prime_pass_path::portable_vectors
                                                                   : prime_pass_path::portable_words);
    force_portable_prime_pass(false);
    EXPECT_EQ(current_prime_pass_path(), chosen);
}
