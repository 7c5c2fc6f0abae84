#include "calc/count/reference/reference_counts.h"

#include "calc/count/arithmetic/floor_sqrt.h"

std::int32_t count_reduced_forms_by_trial_division(std::int32_t D) {
    // b <= b_limit <= 26,754 for every 32-bit D, so b*b + D stays below 2^32
    // and fits 64 bits; (b*b + D) / 4 fits 32 bits again. In 32 bits the sum
    // would wrap from D = 1,610,634,748 on; up to there both agree exactly.
    std::int32_t b_limit = floor_sqrt(D / 3);
    std::int32_t class_number = 0;
    std::int32_t b = D % 2;  // the parity of D, with the sign of D
    do {
        std::int32_t ac_product =
            static_cast<std::int32_t>((std::int64_t{b} * b + D) / 4);
        std::int32_t a = b > 1 ? b : 1;
        std::int32_t a_limit = floor_sqrt(ac_product);
        for (; a <= a_limit; ++a) {
            if (ac_product % a != 0) continue;
            std::int32_t c = ac_product / a;
            // (a, -b, c) is reduced too unless it is the same form (b = 0)
            // or the sign rule keeps only b >= 0 (a = b or a = c).
            class_number += (a != b && c != a && b != 0) ? 2 : 1;
        }
        b += 2;
    } while (b <= b_limit);
    return class_number;
}
