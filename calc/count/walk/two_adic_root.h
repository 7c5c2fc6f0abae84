// The two-adic root that stands for every power of 2 in a when -D = 1 (mod 8).
#pragma once

#include <cstdint>

// A square root of -D mod 2^17 for odd D with -D = 1 (mod 8), else 0: from
// 1 mod 8, each root x mod 2^k lifts to x or x + 2^(k-1) mod 2^(k+1).
inline std::uint32_t two_adic_root_of(std::uint32_t D) {
    if (D % 8 != 7) return 0;
    std::uint64_t x = 1;
    for (int k = 3; k < 17; ++k) {
        if (((x * x + D) >> k) & 1) x += std::uint64_t{1} << (k - 1);
    }
    return static_cast<std::uint32_t>(x);
}
