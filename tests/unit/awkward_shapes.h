// D of awkward shapes for the count, shared by the tests that run counts.
#pragma once

#include <cstdint>
#include <vector>

// Shapes where the bounds of the count meet: squares and their multiples,
// D next to 4a^2 and 3a^2, many small prime factors, large prime powers,
// primes, and both sides of 1,610,634,747 where 32-bit sums stop fitting.
inline std::vector<std::int32_t> awkward_values() {
    std::vector<std::int32_t> values;
    auto add_near = [&](std::int64_t center, int spread) {
        for (std::int64_t D = center - spread; D <= center + spread; ++D) {
            if (D >= 1 && D <= INT32_MAX) values.push_back(static_cast<std::int32_t>(D));
        }
    };
    for (std::int64_t k : {9999, 20000, 23169, 23170, 23171, 26753, 26754}) {
        add_near(k * k, 2);
        add_near(3 * k * k, 2);
        add_near(4 * k * k, 2);
    }
    for (std::int64_t D : {std::int64_t{1} << 30, std::int64_t{1} << 28, std::int64_t{3} << 28,
                           std::int64_t{1162261467},   // 3^19
                           std::int64_t{1220703125},   // 5^13
                           std::int64_t{1977326743},   // 7^11
                           std::int64_t{223092870} * 4,  // 4 * 2*3*5*7*11*13*17*19*23
                           std::int64_t{2147483644},   // 4 * 536870911
                           std::int64_t{1102701600},   // highly composite
                           std::int64_t{2095133040},   // highly composite
                           std::int64_t{1225 * 1225} * 1024,
                           std::int64_t{2147483629},   // primes
                           std::int64_t{2147483587}, std::int64_t{1000000007}, std::int64_t{999999937}}) {
        add_near(D, 1);
    }
    add_near(1610634747, 4);
    add_near(INT32_MAX - 3, 3);
    return values;
}
