// The discriminant whose forms the fast counts count for a positive D.
#pragma once

#include <cstdint>

// D = 0 or 3 (mod 4) is counted as it is. D = 1 or 2 (mod 4) is no
// discriminant: (b*b + D) / 4 then truncates to (b*b + D - 2) / 4 for every
// b, which counts the forms of D - 2; D = 1 and 2 give no form, and 0 says so.
inline std::uint32_t counted_discriminant(std::int32_t D) {
    if (D % 4 == 1 || D % 4 == 2) return D < 5 ? 0 : static_cast<std::uint32_t>(D - 2);
    return static_cast<std::uint32_t>(D);
}
